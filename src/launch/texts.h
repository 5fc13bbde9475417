/*
 * Holds the log wording as compile-time string views, some of them whole messages and others
 * pieces to be joined with values. A piece carries its own spaces and colons, so changing them
 * changes the finished line. Joining one to a std::string with + takes an explicit std::string
 * conversion first, as ScreenWatch::PollTexts does.
 */
#pragma once
// The launcher's fixed log texts, named once. Trace texts follow the step they are logged for
// (see platform/core/fail.h).
#include <string_view>

namespace hatchway::launch_texts {

inline constexpr std::string_view kStart = "------start------";
inline constexpr std::string_view kDependencyStatus = "CheckAndFixDependenciesAsync ";
inline constexpr std::string_view kDependenciesUnresolved = "Could not resolve all app services dependencies: ";
inline constexpr std::string_view kConsentInfoUpdated = "OnConsentInfoUpdated ";

inline constexpr std::string_view kCannotRead = "cannot read ";
inline constexpr std::string_view kNoLoadingScreen = "no loading screen: no object \"Loading\" with a Loading component";
inline constexpr std::string_view kNoBgmAudioSource = "the loading scene has no BgmAudioSource";
inline constexpr std::string_view kBgmHasNoAudioSource = "BgmAudioSource has no AudioSource";
inline constexpr std::string_view kNoBuiltIn = "no built-in ";
inline constexpr std::string_view kBootNeedsLoadingScreen =
    "a content server is listed, and fetching from it needs a whole loading screen: the boot stops here";
// Opening of a message; the trailing space separates it from the list that follows.
inline constexpr std::string_view kLoadingScreenLacks = "the loading screen lacks ";  // + its missing parts
inline constexpr std::string_view kNoCamera = "the canvas of the loading screen has no camera";
inline constexpr std::string_view kNoAudioListener = "the loading screen has no audio listener";
inline constexpr std::string_view kPackageHasNo = "the package has no ";

// The development loop (hatchway --reload).
inline constexpr std::string_view kReloadWatching = "reload: watching ";
// Starts and ends with a space because it stands between two values, after the one that follows
// kReloadWatching.
inline constexpr std::string_view kReloadAfter = " for a content version after ";
inline constexpr std::string_view kReloadVersion = "reload: content version ";
inline constexpr std::string_view kReloadFound = " found";
// Goes between two versions: "reload: content version 8 not loaded, the game goes on with version
// 7".
inline constexpr std::string_view kReloadNotLoaded = " not loaded, the game goes on with version ";
inline constexpr std::string_view kReloadRunning = " running, reloaded in ";
inline constexpr std::string_view kReloadSceneNotInBundle = "reload: the scene cannot be loaded from its bundle: ";

// In English: loading the manifest_version file timed out, loading is given up, and the version in
// the package is used.
inline constexpr std::string_view kVersionTimeout = "加载manifest_version文件超时，放弃加载，使用包里的版本";
inline constexpr std::string_view kRefusedAnswer = "Main.DownloadVersionFile: refused the answer of ";
inline constexpr std::string_view kHashListRefused = "Main.Run: the content is refused: its bundle hash list: ";
// Describes the case that Main::allowUnverifiedContent permits.
inline constexpr std::string_view kUnverifiedContent =
    "Main.Run: the content has no bundle hash list: its bundles are trusted on their size alone";
inline constexpr std::string_view kGameCodeDidNotStart = "Main.Run: the game code did not start: ";

// The player's screen log.
inline constexpr std::string_view kRetryShown = "screen retry shown";
// ScreenWatch::PollRetry logs this pair only when the state changes, and its first state is
// hidden, so a run opens with no "hidden" line.
inline constexpr std::string_view kRetryHidden = "screen retry hidden";
// A finished line reads "screen text Canvas/Panel/Title: Hello".
inline constexpr std::string_view kScreenText = "screen text ";  // + the text's path, ": " and the text

}  // namespace hatchway::launch_texts
