// The designed fonts on this system: Verdana's metric twin Veranda, and Liberation
// Sans for Arial and MS Sans Serif, at the pixel height the design was drawn with.
#pragma once

#include <QFont>

#include "ui/types.h"

namespace ui::qt {

QString FamilyFor(const std::string& designed_name);
// Points of a design made at 96 dots per inch, rounded as the platform rounds.
int PixelSizeFor(int points);
QFont QtFont(const Font& font);

}  // namespace ui::qt
