#pragma once
// The JSON settings files of the desktop stand-ins (test ad network, test store).
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

namespace hatchway {

// nullopt when the file does not exist; throws std::runtime_error, starting with what, when it
// cannot be read, is no regular file or is larger than kInputFileLimit (input_file.h), or is not JSON.
std::optional<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file, const char* what);

}  // namespace hatchway
