#pragma once
// What the player reports about the app and the host it runs on.
#include <filesystem>
#include <string>

namespace hatchway {

enum class RuntimePlatform { LinuxEditor, WindowsEditor, OSXEditor, LinuxPlayer, Android, IPhonePlayer };

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

struct Application {
  std::string version = "1.0";
  std::string identifier = "com.hatchway.game";
  RuntimePlatform platform = RuntimePlatform::LinuxEditor;
  int targetFrameRate = -1;  // -1: the host's default (30 on a phone)
  int sleepTimeout = SleepTimeout::SystemSetting;
  std::filesystem::path dataPath;            // the app's data folder
  std::filesystem::path streamingAssetsPath; // the package data folder, read-only
  std::filesystem::path persistentDataPath;  // writable per-app folder

  bool isEditor() const {
    return platform == RuntimePlatform::LinuxEditor || platform == RuntimePlatform::WindowsEditor ||
           platform == RuntimePlatform::OSXEditor;
  }
  // Frames per second the player loop aims at.
  int effectiveFrameRate() const { return targetFrameRate > 0 ? targetFrameRate : 30; }
};

}  // namespace hatchway
