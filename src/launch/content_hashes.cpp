/*
 * Decides whether fetched content may be used, reporting through ok as well as the result, because
 * an empty result can mean either accepted or refused.
 */
#include "launch/content_hashes.h"

#include "launch/texts.h"
#include "platform/core/log.h"
#include "resources/bundle_hashes.h"
#include "script/script_runtime_manager.h"

namespace hatchway {

std::optional<BundleHashList> TakeHashList(const std::optional<std::string>& text, bool allowUnverified, bool& ok) {
  ok = true;
  if (!text) {
    if (allowUnverified) {
      Log::Warning(launch_texts::kUnverifiedContent);
      return std::nullopt;
    }
    ok = false;
    Log::Error(std::string(launch_texts::kHashListRefused) + "there is none beside the manifest");
    return std::nullopt;
  }
  std::string why;
  // allowUnverified is not consulted here: a list that is present but fails the check is refused
  // even then.
  auto list = ReadSignedHashList(*text, ScriptRuntimeManager::ModulePublicKey(), why);
  if (!list) {
    ok = false;
    Log::Error(std::string(launch_texts::kHashListRefused) + why);
  }
  return list;
}

}  // namespace hatchway
