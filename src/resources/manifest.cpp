#include "resources/manifest.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/core/parallel_for.h"
#include "platform/storage/paths.h"
#include "resources/catalogue/block_allocator.h"
#include "resources/catalogue/large_page_allocator.h"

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

bool IsReserved(std::string_view name) {
  return name.starts_with(kReservedFolder) &&
         (name.size() == kReservedFolder.size() || name[kReservedFolder.size()] == '/');
}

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
constexpr std::size_t kAhead = 8;  // index slots fetched that many adds ahead

struct Hashed {
  std::string_view name;
  std::size_t hash;
};

// What the two indexes need of each record, worked out with the record so that they are filled
// on one thread without reading the items again.
struct RecordNames {
  Hashed file;
  std::size_t assets;  // its entries in the asset list of its piece
};

Manifest Parse(std::span<const std::string> lines, const ManifestRecordHook& onRecord) {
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
  // Every item exists before any is read, so a dependency on a later record is linked at once.
  // The items of a piece share one block.
  ParallelFor(records, kRecordsPerPiece, [&](std::size_t, std::size_t from, std::size_t to) {
    const BlockAllocator<ResItem> block(std::make_shared<SharedBlock>(to - from));
    for (std::size_t r = from; r < to; ++r) items[r] = std::allocate_shared<ResItem>(block);
  });
  std::vector<RecordNames, LargePageAllocator<RecordNames>> names(records);
  // Of each piece, in manifest order.
  std::array<std::vector<Hashed, LargePageAllocator<Hashed>>, kMaxPieces> assets;
  // Pieces stop at their first fault, and the earliest piece's fault is the one rethrown: the
  // first fault of the text, as reading it in order would find.
  ParallelFor(records, kRecordsPerPiece, [&](std::size_t piece, std::size_t from, std::size_t to) {
    auto& pieceAssets = assets[piece];
    for (std::size_t r = from; r < to; ++r) {
      const std::size_t i = r * kRecordLines;
      if (!IsSafeRelativePath(lines[i])) {
        throw At(i, "bundle file name " + Quoted(lines[i]) + " would leave its folder");
      }
      if (IsReserved(lines[i])) {
        throw At(i, "bundle file name " + Quoted(lines[i]) + " lies in " + Quoted(kReservedFolder) +
                        ", the catalogue's own folder");
      }
      ResItem& item = *items[r];
      item.abFileName = lines[i];
      item.resFileNameList = Split(lines[i + 1]);
      item.size = Number(lines, i + 2, "size");
      item.level = Number(lines, i + 3, "level");
      const std::string& deps = lines[i + 4];
      item.depResItemList.reserve(static_cast<std::size_t>(std::count(deps.begin(), deps.end(), ',')) + !deps.empty());
      ForEachDependency(deps, i + 4, records, [&](std::size_t d) { item.depResItemList.push_back(items[d].get()); });
      names[r] = {{item.abFileName, NameIndex::Hash(item.abFileName)}, item.resFileNameList.size()};
      for (const std::string& asset : item.resFileNameList) pieceAssets.push_back({asset, NameIndex::Hash(asset)});
      if (onRecord) onRecord(item, r);
    }
  });

  // Both indexes in one pass, in manifest order: the first record of a name stays, the last
  // record of an asset wins.
  std::size_t assetCount = 0;
  for (const auto& piece : assets) assetCount += piece.size();
  manifest.firstOfName.Reserve(records);
  manifest.lastOfAsset.Reserve(assetCount);
  std::unordered_map<std::string_view, std::size_t> lastOfRepeatedName;
  std::size_t piece = 0;
  std::size_t at = 0;  // in assets[piece]
  for (std::size_t r = 0; r < records; ++r) {
    if (r + kAhead < records) manifest.firstOfName.Prefetch(names[r + kAhead].file.hash);
    const std::size_t first = manifest.firstOfName.TryAdd(names[r].file.name, names[r].file.hash, r);
    if (first != r) {
      lastOfRepeatedName[names[first].file.name] = r;
      manifest.repeatedNames = true;
    }
    for (std::size_t a = 0; a < names[r].assets; ++a, ++at) {
      while (at == assets[piece].size()) {
        ++piece;
        at = 0;
      }
      const auto& list = assets[piece];
      if (at + kAhead < list.size()) manifest.lastOfAsset.Prefetch(list[at + kAhead].hash);
      manifest.lastOfAsset.Assign(list[at].name, list[at].hash, r);
    }
  }
  for (std::size_t r = 0; !lastOfRepeatedName.empty() && r < records; ++r) {
    auto last = lastOfRepeatedName.find(items[r]->abFileName);
    if (last != lastOfRepeatedName.end() && last->second != r) {
      items[r]->depResItemList = items[last->second]->depResItemList;
    }
  }
  return manifest;
}

}  // namespace

Manifest ParseManifest(std::span<const std::string> lines, const ManifestRecordHook& onRecord) {
  try {
    return Parse(lines, onRecord);
  } catch (Fault& fault) {
    Manifest refused;
    refused.error = std::move(fault.error);
    return refused;
  }
}

}  // namespace hatchway
