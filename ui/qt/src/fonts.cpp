/*
 * Maps a designed font to the family, pixel size and weight that Qt draws it with.
 */
#include "fonts.h"

#include "text.h"

namespace ui::qt {

QString FamilyFor(const std::string& designed_name) {
  if (designed_name == "Verdana") return QStringLiteral("Veranda");
  if (designed_name == "Arial" || designed_name == "MS Sans Serif") {
    return QStringLiteral("Liberation Sans");
  }
  return ToQt(designed_name);
}

// Rounds to the nearest pixel: 8 points gives (768 + 36) / 72 = 11 pixels.
int PixelSizeFor(int points) { return (points * 96 + 36) / 72; }

QFont QtFont(const Font& font) {
  QFont result(FamilyFor(font.name));
  result.setPixelSize(PixelSizeFor(font.size));
  result.setBold(font.bold);
  return result;
}

}  // namespace ui::qt
