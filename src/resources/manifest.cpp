#include "resources/manifest.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/storage/files.h"

namespace hatchway {

namespace {

constexpr std::size_t kRecordLines = 5;

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> parts;
  parts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
  for (;;) {
    const auto comma = text.find(',');
    parts.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

struct Fault {
  ManifestError error;
};

Fault At(std::size_t index, std::string message) { return Fault{{index + 1, std::move(message)}}; }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::int32_t Number(std::span<const std::string> lines, std::size_t index, const char* what) {
  auto value = ParseInt(lines[index]);
  if (!value) throw At(index, std::string(what) + " " + Quoted(lines[index]) + " is not a decimal integer");
  return *value;
}

// Appends the record numbers of a dependency line to deps.
void Dependencies(std::string_view line, std::size_t index, std::size_t records, std::vector<std::size_t>& deps) {
  if (line.empty()) return;
  for (;;) {
    const auto comma = line.find(',');
    const std::string_view part = line.substr(0, comma);
    auto value = ParseInt(part);
    if (!value) throw At(index, "dependency " + Quoted(part) + " is not a decimal integer");
    if (*value < 0 || static_cast<std::size_t>(*value) >= records) {
      throw At(index, "dependency " + std::string(part) + " names no record (there are " + std::to_string(records) +
                          ")");
    }
    deps.push_back(static_cast<std::size_t>(*value));
    if (comma == std::string_view::npos) return;
    line.remove_prefix(comma + 1);
  }
}

Manifest Parse(std::span<const std::string> lines) {
  const std::size_t n = lines.size();
  const std::size_t tail = n % kRecordLines;
  // One empty line may close the text; any other remainder is a record cut short.
  if (tail != 0 && !(tail == 1 && lines.back().empty())) {
    throw At(n - tail, "incomplete record: " + std::to_string(tail) + " of 5 lines");
  }
  const std::size_t records = n / kRecordLines;
  Manifest manifest;
  auto& items = manifest.items;
  items.reserve(records);
  manifest.firstOfName.Reserve(records);
  // Every record's dependencies, one after another: record r's are [depStart[r], depStart[r+1]).
  std::vector<std::size_t> deps;
  deps.reserve(records);
  std::vector<std::size_t> depStart;
  depStart.reserve(records + 1);
  std::unordered_map<std::string_view, std::size_t> lastOfRepeatedName;
  for (std::size_t r = 0; r < records; ++r) {
    const std::size_t i = r * kRecordLines;
    if (!IsSafeRelativePath(lines[i])) {
      throw At(i, "bundle file name " + Quoted(lines[i]) + " would leave its folder");
    }
    auto item = std::make_shared<ResItem>();
    item->abFileName = lines[i];
    item->resFileNameList = Split(lines[i + 1]);
    item->size = Number(lines, i + 2, "size");
    item->level = Number(lines, i + 3, "level");
    depStart.push_back(deps.size());
    Dependencies(lines[i + 4], i + 4, records, deps);
    manifest.assets += item->resFileNameList.size();
    const std::size_t first = manifest.firstOfName.TryAdd(item->abFileName, r);
    if (first != r) {
      lastOfRepeatedName[items[first]->abFileName] = r;
      manifest.repeatedNames = true;
    }
    items.push_back(std::move(item));
  }
  depStart.push_back(deps.size());
  for (std::size_t r = 0; r < records; ++r) {
    std::size_t from = r;
    if (!lastOfRepeatedName.empty()) {
      auto repeated = lastOfRepeatedName.find(items[r]->abFileName);
      if (repeated != lastOfRepeatedName.end()) from = repeated->second;
    }
    auto& list = items[r]->depResItemList;
    list.reserve(depStart[from + 1] - depStart[from]);
    for (std::size_t d = depStart[from]; d < depStart[from + 1]; ++d) list.push_back(items[deps[d]].get());
  }
  return manifest;
}

}  // namespace

Manifest ParseManifest(std::span<const std::string> lines) {
  try {
    return Parse(lines);
  } catch (Fault& fault) {
    Manifest refused;
    refused.error = std::move(fault.error);
    return refused;
  }
}

}  // namespace hatchway
