#pragma once
// The manifest: five lines per bundle, records one after another, optionally one empty line at
// the end:
//   file name / asset names separated by "," / size / level / dependency record numbers
//   (counted from 0) separated by ",", or an empty line for none.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/catalogue/name_index.h"
#include "resources/res_item.h"

namespace hatchway {

// The persistent data folder's entry where the catalogue keeps its own files (the folder's
// listing, which bundle files were verified, partial downloads): no bundle may be named so or
// lie below it.
inline constexpr std::string_view kReservedFolder = ".hatchway";

struct ManifestError {
  std::size_t line;  // counted from 1
  std::string message;
};

struct Manifest {
  // In record order, with abFileName, resFileNameList, size, level and depResItemList set.
  std::vector<ResItemPtr> items;
  // Each file name (a view of the first item's abFileName) to the position of its first record.
  NameIndex firstOfName;
  // Each asset name (a view of a resFileNameList entry) to the last record that lists it.
  NameIndex lastOfAsset;
  // Some file name has more than one record.
  bool repeatedNames = false;
  // The first fault; items is then empty.
  std::optional<ManifestError> error;
};

// Called for each record once its file and asset names are set, on the thread that reads it:
// records are read on several threads at once.
using ManifestRecordHook = std::function<void(ResItem& item, std::size_t record)>;

// Refuses the whole manifest on the first non-numeric size, level or dependency, dependency
// number that names no record, incomplete last record, or file name that would leave its folder
// or lies in the reserved folder.
// Records of one file name all take the dependencies of the last of them.
Manifest ParseManifest(std::span<const std::string> lines, const ManifestRecordHook& onRecord = nullptr);

}  // namespace hatchway
