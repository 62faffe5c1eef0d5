#pragma once
// File system services with the semantics the data files expect: names are found without
// regard to letter case when the exact name does not exist (as on the platform these files
// come from), listings are sorted, and replacing a file is atomic.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The path itself when it exists; otherwise each component that does not exist as written is
// looked up in its parent without regard to case (the exact name always wins; among several
// case-only variants the first in byte order). Components that match nothing are kept as
// written, so the result can be used to create a file.
std::filesystem::path resolvePath(const std::filesystem::path& path);

// True when the pattern (Windows wildcards * and ?, case-insensitive; "*.*" matches every
// name) matches the name.
bool matchesPattern(std::string_view name, std::string_view pattern);

// Names of the ordinary files (not directories) in dir that match pattern, in byte order.
// A missing directory gives an empty list.
std::vector<std::string> listFiles(const std::filesystem::path& dir, std::string_view pattern);

bool fileExists(const std::filesystem::path& path);

// Copies a file, replacing the target. Throws FileError.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Deletes a file; returns false (and throws nothing) when it could not be deleted.
bool removeFile(const std::filesystem::path& path) noexcept;
// Renames over an existing target in one step, then makes the rename durable. Throws FileError.
void renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes a new file beside target through write(), flushes it and renames it over target.
// On any failure the target is left as it was and the partial file is removed.
class BinaryFile;
void replaceAtomically(const std::filesystem::path& target,
                       const std::function<void(BinaryFile&)>& write);
// True when a file could be created in dir.
bool isDirectoryWritable(const std::filesystem::path& dir);

}  // namespace qb
