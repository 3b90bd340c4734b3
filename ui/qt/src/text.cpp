/*
 * Converts the program's single-byte strings to and from QString through Latin-1, and a list of
 * lines to and from one newline-joined text.
 */
#include "text.h"

#include <QStringList>

namespace ui::qt {

QString ToQt(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) { return text.toLatin1().toStdString(); }

QString JoinLines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list.append(ToQt(line));
  return list.join(QLatin1Char('\n'));
}

std::vector<std::string> SplitLines(const QString& text) {
  std::vector<std::string> lines;
  // Splitting an empty text yields one empty line, not none, so an emptied memo reports a single
  // blank line.
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(FromQt(line));
  return lines;
}

}  // namespace ui::qt
