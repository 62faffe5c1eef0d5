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

// Copies a file into a new file, flushed. Nothing may have the target's name (see
// clearFixedName): the copy is never written through a name someone else placed. Throws
// FileError.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes a second name for a file (the file a symbolic link names, when from is one), or, on a
// file system that refuses links, a flushed copy. Nothing may have the name to. Throws FileError.
void linkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to);
// Frees a name the program writes under a fixed name (a backup, a scratch file) before it is
// created anew: a regular file there is a leftover of ours and is removed (for a second name of
// another file, only the name goes); a directory, a symbolic link or anything else is never
// ours, and is refused with a FileError that says what stands there.
void clearFixedName(const std::filesystem::path& path);
// Deletes a file; returns false (and throws nothing) when it could not be deleted. A caller
// that goes on without the answer says why.
[[nodiscard]] bool removeFile(const std::filesystem::path& path) noexcept;
// Makes the names created, renamed and removed in dir durable (a rename or a new file is not,
// after a power cut, until its directory is synced). Throws FileError.
void syncDirectory(const std::filesystem::path& dir);
// Renames over an existing target in one step, then makes the rename durable. Throws FileError.
void renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes a new file beside target through write(), flushes it and renames it over target.
// On any failure the target is left as it was and the partial file is removed. The new file is
// created under a name of its own that nothing had (so a link planted beside the target is never
// written through), takes the target's permissions, and replaces the file that target names
// when target is a symbolic link: the link stays a link.
class BinaryFile;
// beforeRename, when given, runs after the new file is flushed, just before the rename; it
// throws to give up.
void replaceAtomically(const std::filesystem::path& target, const std::function<void(BinaryFile&)>& write,
                       const std::function<void()>& beforeRename = {});
// Removes the new files that replaceAtomically left beside target when the process was killed
// before its rename. Only for a caller that holds the lock over target: another process's
// replacement in progress would lose its file.
void removeLeftoverTemporaries(const std::filesystem::path& target);
// The file that path names: path itself, or, for a symbolic link, the file it leads to (which
// need not exist yet).
std::filesystem::path linkTarget(const std::filesystem::path& path);
// True when a file could be created in dir.
bool isDirectoryWritable(const std::filesystem::path& dir);

}  // namespace qb
