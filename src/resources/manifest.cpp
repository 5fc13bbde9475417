#include "resources/manifest.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/core/parallel_for.h"
#include "platform/storage/paths.h"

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

// Calls f(record number) for each entry of a dependency line, checking each first.
template <class F>
void ForEachDependency(std::string_view line, std::size_t index, std::size_t records, F&& f) {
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
    f(static_cast<std::size_t>(*value));
    if (comma == std::string_view::npos) return;
    line.remove_prefix(comma + 1);
  }
}

// Records are read in pieces on several threads; no piece goes below this many.
constexpr std::size_t kRecordsPerPiece = 4096;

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
  items.resize(records);
  // What the index of file names needs of each record, worked out with the record so that the
  // index is filled on one thread without reading the items again.
  struct NameOf {
    std::string_view name;  // of the item's abFileName
    std::size_t hash;
    std::size_t assets;
  };
  std::vector<NameOf> names(records);
  // Pieces stop at their first fault, and the earliest piece's fault is the one rethrown: the
  // first fault of the text, as reading it in order would find.
  ParallelFor(records, kRecordsPerPiece, [&](std::size_t, std::size_t from, std::size_t to) {
    for (std::size_t r = from; r < to; ++r) {
      const std::size_t i = r * kRecordLines;
      if (!IsSafeRelativePath(lines[i])) {
        throw At(i, "bundle file name " + Quoted(lines[i]) + " would leave its folder");
      }
      auto item = std::make_shared<ResItem>();
      item->abFileName = lines[i];
      item->resFileNameList = Split(lines[i + 1]);
      item->size = Number(lines, i + 2, "size");
      item->level = Number(lines, i + 3, "level");
      ForEachDependency(lines[i + 4], i + 4, records, [](std::size_t) {});
      names[r] = {item->abFileName, NameIndex::Hash(item->abFileName), item->resFileNameList.size()};
      items[r] = std::move(item);
    }
  });
  manifest.firstOfName.Reserve(records);
  std::unordered_map<std::string_view, std::size_t> lastOfRepeatedName;
  constexpr std::size_t kAhead = 8;  // slots fetched that many adds ahead
  for (std::size_t r = 0; r < records; ++r) {
    if (r + kAhead < records) manifest.firstOfName.Prefetch(names[r + kAhead].hash);
    manifest.assets += names[r].assets;
    const std::size_t first = manifest.firstOfName.TryAdd(names[r].name, names[r].hash, r);
    if (first != r) {
      lastOfRepeatedName[names[first].name] = r;
      manifest.repeatedNames = true;
    }
  }
  // The dependency lines were checked above; read again here, where every record exists.
  ParallelFor(records, kRecordsPerPiece, [&](std::size_t, std::size_t from, std::size_t to) {
    for (std::size_t r = from; r < to; ++r) {
      std::size_t source = r;
      if (!lastOfRepeatedName.empty()) {
        auto repeated = lastOfRepeatedName.find(items[r]->abFileName);
        if (repeated != lastOfRepeatedName.end()) source = repeated->second;
      }
      const std::string& line = lines[source * kRecordLines + 4];
      auto& list = items[r]->depResItemList;
      list.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + !line.empty());
      ForEachDependency(line, 0, records, [&](std::size_t d) { list.push_back(items[d].get()); });
    }
  });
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
