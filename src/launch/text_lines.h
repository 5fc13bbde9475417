#pragma once
// Cutting the launcher's text files into lines.
#include <string>
#include <string_view>
#include <vector>

namespace hatchway {

// White space removed at both ends.
std::string Trim(std::string_view text);
// "\r\n" becomes "\n", then the text is cut at every "\n"; a lone "\r" stays in its line.
std::vector<std::string> SplitLines(std::string_view text);
// Cut at every "\n" and nothing else: carriage returns stay, a final "\n" gives a last empty line.
std::vector<std::string> CutAtLineFeeds(std::string_view text);

}  // namespace hatchway
