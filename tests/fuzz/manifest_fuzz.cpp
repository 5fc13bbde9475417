// Manifests come from the content server: building a catalogue from any text never crashes; a
// manifest is either refused whole or gives one bundle per record with dependencies inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "resources/manifest.h"
#include "resources/res_manager.h"

namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (;;) {
    const auto end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hatchway;
  static Engine* engine = [] {
    Log::SetSink([](LogLevel, const std::string&) {});
    EngineOptions options;
    // A folder that does not exist: the catalogue finds no files and writes none.
    options.app.dataPath = std::filesystem::temp_directory_path() / "hatchway-manifest-fuzz-none";
    return new Engine(std::move(options));
  }();
  (void)engine;
  const auto lines = Lines(std::string_view(reinterpret_cast<const char*>(data), size));

  const Manifest manifest = ParseManifest(lines);
  if (manifest.error) {
    if (!manifest.items.empty() || manifest.error->line < 1 || manifest.error->line > lines.size()) std::abort();
  } else {
    if (manifest.items.size() != lines.size() / 5) std::abort();
    for (const auto& item : manifest.items) {
      for (const ResItem* dep : item->depResItemList) {
        bool inside = false;
        for (const auto& other : manifest.items) inside = inside || other.get() == dep;
        if (!inside) std::abort();
      }
    }
  }

  const bool built = ResManager::PrepareForAb("http://127.0.0.1:1", lines, {"a.ab"});
  if (built != !manifest.error || built != ResManager::isAbMode()) std::abort();
  ResManager::Reset();
  return 0;
}
