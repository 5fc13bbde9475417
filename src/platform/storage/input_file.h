#pragma once
// The text of a small file a user hands a program (a script of inputs, a settings file): a
// regular file of a bounded size, so that a device (/dev/zero), a FIFO or a huge file neither
// grows memory nor blocks the start.
#include <cstddef>
#include <filesystem>
#include <string>

namespace hatchway {

inline constexpr std::size_t kInputFileLimit = std::size_t{1} << 20;

// Throws std::runtime_error naming the file: "<file>: cannot be read (why)", "<file>: is not a
// regular file", "<file>: is larger than <limit> bytes".
std::string ReadInputFile(const std::filesystem::path& file, std::size_t limit = kInputFileLimit);

}  // namespace hatchway
