#include "platform/services/settings_file.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace hatchway {

std::optional<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file, const char* what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (!std::filesystem::exists(file)) return std::nullopt;
    throw std::runtime_error(std::string(what) + ": cannot read " + file.string());
  }
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) throw std::runtime_error(std::string(what) + ": " + file.string() + " is not JSON");
  return json;
}

void UnknownSetting(const char* what, const std::string& key, std::initializer_list<const char*> settings) {
  std::string list;
  for (const char* s : settings) list += std::string(list.empty() ? "" : ", ") + s;
  throw std::runtime_error(std::string(what) + ": \"" + key + "\" is not a setting; the settings are " + list);
}

}  // namespace hatchway
