#include "launch/server_list.h"

#include <algorithm>
#include <cctype>

namespace hatchway {

namespace {

bool IsServerUrl(const std::string& line) { return line.starts_with("https://") || line.starts_with("http://"); }

std::string Trim(const std::string& s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto b = std::find_if_not(s.begin(), s.end(), blank);
  auto e = std::find_if_not(s.rbegin(), std::string::const_reverse_iterator(b), blank).base();
  return std::string(b, e);
}

// "\r\n" becomes "\n", then the text is cut at every "\n"; a lone "\r" stays in its line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

ServerList ParseServerList(const std::string& text) {
  ServerList list;
  list.files = SplitLines(Trim(text));
  if (list.files.front().empty()) return list;
  if (!IsServerUrl(list.files.front())) list.files.erase(list.files.begin());
  std::erase_if(list.files, [&](const std::string& line) {
    if (!IsServerUrl(line)) return false;
    list.urls.push_back(line);
    return true;
  });
  return list;
}

}  // namespace hatchway
