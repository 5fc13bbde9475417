#pragma once
// What every content server of the packed fixture must answer, whichever program serves it
// (hatchway-serve, nginx): each file byte for byte with its length, the version file under any
// fresh guid, 404 for what is not there and no way out of the folder.
#include <filesystem>
#include <string>

namespace hatchway::test {

// base: "http://127.0.0.1:<port>"; content: the folder it serves.
void ExpectServesPackedContent(const std::string& base, const std::filesystem::path& content);

// A new random guid as the launcher draws it: 32 lower-case hexadecimal digits.
std::string RandomGuid();

}  // namespace hatchway::test
