#pragma once
// Reading the repository's documents: their examples are run by the tests as written.
#include <string>
#include <vector>

namespace hatchway::test {

// The text of docs/<name>.
std::string ReadDoc(const std::string& name);
// The nth fenced block (from 0) of that language ("lua", "json") in text; "" when there is none.
std::string DocBlock(const std::string& text, const std::string& language, int n = 0);
// The text from the heading line that starts with heading to the next heading of its level or above.
std::string DocSection(const std::string& text, const std::string& heading);
// The cells of each row of the tables in text, without the header and rule rows; a cell's
// surrounding spaces and backticks taken off.
std::vector<std::vector<std::string>> DocTableRows(const std::string& text);

}  // namespace hatchway::test
