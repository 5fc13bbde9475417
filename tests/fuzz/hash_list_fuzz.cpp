// Hash lists come from the content server: reading any text never crashes; a list read is the
// signed lines followed by one signature line, and writing it again gives the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/storage/bundle_hash_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hatchway;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto parsed = ParseHashList(text, why);
  if (!parsed) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (!text.starts_with(parsed->signedPart) || !text.ends_with("\n")) std::abort();
  // Hex digits may come in either case; the records are the same written in lower case.
  std::string again;
  const auto reread = ParseHashList(HashListText(parsed->list, parsed->signature), again);
  if (!reread || reread->list.bundles.size() != parsed->list.bundles.size() ||
      reread->list.manifest != parsed->list.manifest || reread->signature != parsed->signature) {
    std::abort();
  }
  for (std::size_t i = 0; i < parsed->list.bundles.size(); ++i) {
    const auto& a = parsed->list.bundles[i];
    const auto& b = reread->list.bundles[i];
    if (a.name != b.name || a.size != b.size || a.sha256 != b.sha256) std::abort();
  }
  return 0;
}
