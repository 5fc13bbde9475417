#pragma once
// The JSON settings files of the desktop stand-ins (test ad network, test store).
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace hatchway {

// nullopt when the file does not exist; throws std::runtime_error, starting with what, when it
// cannot be read, is no regular file or is larger than kInputFileLimit (input_file.h), or is not JSON.
std::optional<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file, const char* what);

// Throws std::runtime_error for a key that is no setting, listing those that are: a misspelt key
// would otherwise be ignored without a word.
[[noreturn]] void UnknownSetting(const char* what, const std::string& key, std::initializer_list<const char*> settings);

}  // namespace hatchway
