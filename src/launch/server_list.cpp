/*
 * Sorts the lines of the list by their URL prefix into servers and bundle names.
 */
#include "launch/server_list.h"

#include "launch/text_lines.h"

namespace hatchway {

namespace {

bool IsServerUrl(const std::string& line) { return line.starts_with("https://") || line.starts_with("http://"); }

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
