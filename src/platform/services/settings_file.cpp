/*
 * Loads a settings file as JSON and throws errors that open with the caller's label, so a message
 * shows whose settings it concerns.
 */
#include "platform/services/settings_file.h"

#include <stdexcept>
#include <string>

#include "platform/storage/input_file.h"

namespace hatchway {

std::optional<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file, const char* what) {
  // Only a definite "not there" gives nullopt; when the check itself fails, the read below is
  // still tried and reports its own error.
  if (std::error_code ec; !std::filesystem::exists(file, ec) && !ec) return std::nullopt;
  std::string text;
  try {
    text = ReadInputFile(file);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string(what) + ": " + e.what());
  }
  // With exceptions off, malformed text comes back as a discarded value.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) throw std::runtime_error(std::string(what) + ": " + file.string() + " is not JSON");
  return json;
}

void UnknownSetting(const char* what, const std::string& key, std::initializer_list<const char*> settings) {
  std::string list;
  for (const char* s : settings) list += std::string(list.empty() ? "" : ", ") + s;
  throw std::runtime_error(std::string(what) + ": \"" + key + "\" is not a setting; the settings are " + list);
}

}  // namespace hatchway
