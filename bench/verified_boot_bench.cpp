// What checking the bundles on the device against their signed hashes costs a boot: catalogues of
// 10,000 bundles of 4 KiB and of 1,024 bundles of 1 MiB (1 GiB) all present, built with the hash
// list once without a record of their checks (every file hashed: the first start after an update
// from a build that kept none), then again with nothing changed (trusted on the record), and
// beside a build without a list (sizes only). Bytes read are the process's own (rchar).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/sha256.h"
#include "platform/engine/engine.h"
#include "platform/storage/bundle_hash_list.h"
#include "resources/res_manager.h"

namespace fs = std::filesystem;
using namespace hatchway;
using Clock = std::chrono::steady_clock;

namespace {

std::uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

struct Content {
  std::vector<std::string> lines;
  BundleHashList hashes;
};

Content WriteBundles(const fs::path& folder, int count, std::size_t size) {
  Content c;
  std::mt19937_64 random(size);
  std::string bytes(size, '\0');
  for (int i = 0; i < count; ++i) {
    for (auto& b : bytes) b = static_cast<char>(random());
    const std::string name = "g" + std::to_string(i % 64) + "/b" + std::to_string(i) + ".ab";
    fs::create_directories((folder / name).parent_path());
    std::ofstream(folder / name, std::ios::binary) << bytes;
    c.lines.insert(c.lines.end(), {name, "Assets/Resources/a" + std::to_string(i) + ".bytes", std::to_string(size), "0", ""});
    c.hashes.bundles.push_back({name, size, Sha256Of({reinterpret_cast<const std::uint8_t*>(bytes.data()), size})});
  }
  std::string text;
  for (std::size_t i = 0; i < c.lines.size(); ++i) text += (i ? "\n" : "") + c.lines[i];
  c.hashes.manifest = Sha256Of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return c;
}

void Build(const char* what, const Content& c, bool listed) {
  ResManager::Reset();
  const std::uint64_t readBefore = BytesRead();
  const auto start = Clock::now();
  if (!ResManager::PrepareForAb("http://127.0.0.1:1", c.lines, {}, listed ? &c.hashes : nullptr)) std::abort();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const std::uint64_t read = BytesRead() - readBefore;
  std::size_t present = 0;
  for (const auto& item : ResManager::resItemList) present += item->abFileExists;
  std::printf("verified_boot_bench   %-44s %9.1f ms  %10.3f MB read  %zu present\n", what, ms, static_cast<double>(read) / 1e6,
              present);
}

}  // namespace

int main() {
  Log::SetSink([](LogLevel, const std::string&) {});
  const fs::path work = fs::temp_directory_path() / ("hatchway-verified-boot-bench-" + std::to_string(getpid()));
  const struct {
    int count;
    std::size_t size;
  } sets[] = {{10000, 4096}, {1024, 1u << 20}};
  for (const auto& set : sets) {
    const fs::path folder = work / std::to_string(set.count);
    const Content content = WriteBundles(folder, set.count, set.size);
    EngineOptions o;
    o.app.persistentDataPath = folder;
    Engine engine(std::move(o));
    std::printf("verified_boot_bench %d bundles of %zu KiB (%.0f MB)\n", set.count, set.size >> 10,
                static_cast<double>(set.count) * static_cast<double>(set.size) / 1e6);
    Build("listed, first time (each file hashed)", content, true);
    Build("listed, nothing changed", content, true);
    Build("listed, nothing changed, again", content, true);
    Build("without a list (sizes only)", content, false);
    ResManager::Reset();
  }
  fs::remove_all(work);
  return 0;
}
