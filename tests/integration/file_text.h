#pragma once
// A whole file as bytes in a string, or as its lines; empty when it cannot be read.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hatchway::test {

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace hatchway::test
