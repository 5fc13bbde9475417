#pragma once
// The resource manager's fixed log texts, named once. Trace texts follow the step they are
// logged for (see platform/core/fail.h).
#include <string_view>

namespace hatchway::resources_texts {

inline constexpr std::string_view kAssetBundleLoadFailed = "assetBundle加载异常:";  // + the bundle's file

inline constexpr std::string_view kHandlerFailed = "handler failed";
inline constexpr std::string_view kCannotWrite = "cannot write ";
inline constexpr std::string_view kDownloadFailed = "ResManager.Download failed: ";  // + URL + ": " + why
inline constexpr std::string_view kCannotList = "cannot list ";
inline constexpr std::string_view kCannotKeepListing = "cannot keep the listing of ";
inline constexpr std::string_view kManifestLine = "manifest line ";
inline constexpr std::string_view kNoRoom = "ResManager.LoadAbForGame: not enough free space in ";
inline constexpr std::string_view kCannotRecord = "cannot record verified bundles: ";

}  // namespace hatchway::resources_texts
