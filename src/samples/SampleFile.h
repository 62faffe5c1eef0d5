#pragma once
// Writing what a builder made: the bytes exactly, replacing any file of that name.

#include <filesystem>
#include <string_view>

namespace qb::samples {

// Throws FileError, naming the file, when it cannot be written.
void writeSampleFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace qb::samples
