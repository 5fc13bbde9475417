#pragma once
// The manifest: five lines per bundle, records one after another, optionally one empty line at
// the end:
//   file name / asset names separated by "," / size / level / dependency record numbers
//   (counted from 0) separated by ",", or an empty line for none.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/name_index.h"
#include "resources/res_item.h"

namespace hatchway {

struct ManifestError {
  std::size_t line;  // counted from 1
  std::string message;
};

struct Manifest {
  // In record order, with abFileName, resFileNameList, size, level and depResItemList set.
  std::vector<ResItemPtr> items;
  // Each file name (a view of the first item's abFileName) to the position of its first record.
  NameIndex firstOfName;
  // Some file name has more than one record.
  bool repeatedNames = false;
  // Entries of all the items' resFileNameList.
  std::size_t assets = 0;
  // The first fault; items is then empty.
  std::optional<ManifestError> error;
};

// Refuses the whole manifest on the first non-numeric size, level or dependency, dependency
// number that names no record, incomplete last record, or file name that would leave its folder.
// Records of one file name all take the dependencies of the last of them.
Manifest ParseManifest(std::span<const std::string> lines);

}  // namespace hatchway
