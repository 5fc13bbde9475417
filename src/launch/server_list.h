#pragma once
// The server list file "http.dat": server base URLs and the names of the bundles shipped in the
// package, one a line, after an optional header line.
#include <string>
#include <vector>

namespace hatchway {

struct ServerList {
  std::vector<std::string> urls;   // in file order
  std::vector<std::string> files;  // the other lines, in file order; empty lines stay
};

ServerList ParseServerList(const std::string& text);

}  // namespace hatchway
