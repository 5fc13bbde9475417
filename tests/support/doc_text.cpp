/*
 * Cuts pieces out of Markdown by plain string search: a document is read whole and can then be
 * narrowed to a section, a fenced block or table cells. The functions share no state and answer
 * with an empty result when nothing is found, so a caller has to check for that.
 */
#include "support/doc_text.h"

#include <fstream>
#include <sstream>

namespace hatchway::test {

std::string ReadDoc(const std::string& name) {
  std::ifstream in(std::string(HATCHWAY_SOURCE_DIR) + "/docs/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DocBlock(const std::string& text, const std::string& language, int n) {
  const std::string fence = "```" + language + "\n";
  std::size_t begin = std::string::npos, from = 0;
  for (int i = 0; i <= n; ++i, from = begin + fence.size())
    if ((begin = text.find(fence, from)) == std::string::npos) return "";
  // Starting at the newline that ends the opening fence lets an empty block close at once. The
  // text returned keeps its last newline.
  const auto end = text.find("\n```", begin + fence.size() - 1);
  if (end == std::string::npos) return "";
  return text.substr(begin + fence.size(), end + 1 - begin - fence.size());
}

std::string DocSection(const std::string& text, const std::string& heading) {
  const auto begin = text.find("\n" + heading);
  if (begin == std::string::npos) return "";
  const std::string level = heading.substr(0, heading.find(' ') + 1);  // "## "
  std::size_t end = begin + 1;
  for (;;) {
    end = text.find("\n#", end + 1);
    if (end == std::string::npos) break;
    // Counts the hashes of the heading found: for "## " level.size() - 1 is 2, so "###" is passed
    // over and "##" or "#" ends the section.
    const auto hashes = text.find_first_not_of('#', end + 1) - end - 1;
    if (hashes <= level.size() - 1) break;
  }
  return text.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
}

std::vector<std::vector<std::string>> DocTableRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  int rowOfTable = 0;  // the first two are the header and the rule
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("|", 0) != 0) {
      rowOfTable = 0;
      continue;
    }
    if (rowOfTable++ < 2) continue;
    std::vector<std::string> cells;
    std::size_t from = 1;
    // A cell counts once its closing bar is found, so text after the last bar is dropped: "| `a` |
    // b |" gives "a" and "b".
    for (auto bar = line.find('|', from); bar != std::string::npos; from = bar + 1, bar = line.find('|', from)) {
      std::string cell = line.substr(from, bar - from);
      const auto first = cell.find_first_not_of(" `"), last = cell.find_last_not_of(" `");
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

}  // namespace hatchway::test
