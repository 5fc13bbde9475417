// The files a user hands the player on any bytes, read the way the player reads them: the first
// byte picks the --input script, the test ad network's settings (--ads) or the test store's
// (--store), the rest is the file. Never crashes; refusals are exceptions with a message; a
// script's times are finite and never go back.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/test_ad_network_config.h"
#include "platform/services/test_store_config.h"
#include "platform/ui/pointer_script.h"

namespace {

const std::filesystem::path& File() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("input_files_fuzz." + std::to_string(::getpid()));
  return file;
}

void Read(std::uint8_t kind) {
  switch (kind % 3) {
    case 0: {
      const auto script = hatchway::PointerScript::Load(File());
      double before = 0;
      for (const auto& input : script.inputs()) {
        if (!std::isfinite(input.time) || input.time < before) __builtin_trap();
        before = input.time;
      }
      break;
    }
    case 1: hatchway::TestAdNetworkConfig::Load(File()); break;
    case 2: hatchway::TestStoreConfig::Load(File()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  try {
    Read(data[0]);
  } catch (const std::exception& e) {
    if (!*e.what()) __builtin_trap();
  }
  return 0;
}
