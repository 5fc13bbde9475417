#pragma once
// What every content server of the packed fixture must answer, whichever program serves it
// (hatchway-serve, nginx): each file byte for byte with its length, the version file under any
// fresh guid, 404 for what is not there and no way out of the folder.
#include <filesystem>
#include <string>

namespace hatchway::test {

// base: "http://127.0.0.1:<port>"; content: the folder it serves.
void ExpectServesPackedContent(const std::string& base, const std::filesystem::path& content);

// Hidden names (staging folders, temporary files) and symbolic links below content, out to
// outside or within content, are all 404; nothing of outside comes back. Writes them into both.
void ExpectRefusesHiddenAndLinkedNames(const std::string& base, const std::filesystem::path& content,
                                       const std::filesystem::path& outside);

// One byte range of a file gets 206 with Content-Range, a start past its end 416, on the same
// raw requests whichever server answers.
void ExpectAnswersByteRanges(const std::string& base, const std::filesystem::path& content);

// Clients that send their request a byte at a time with pauses do not keep others waiting, and
// are answered once their request is complete.
void ExpectServesBesideSlowClients(const std::string& base);

// A new random guid as the launcher draws it: 32 lower-case hexadecimal digits.
std::string RandomGuid();

}  // namespace hatchway::test
