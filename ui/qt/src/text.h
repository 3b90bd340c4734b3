// The program's texts are single-byte strings, as on the platform it was designed
// for: every byte is one character (Latin-1), so a drive's answer is shown byte
// for byte and never mangled.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace ui::qt {

QString ToQt(const std::string& text);
// Characters beyond Latin-1 become '?'.
std::string FromQt(const QString& text);

QString JoinLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(const QString& text);

}  // namespace ui::qt
