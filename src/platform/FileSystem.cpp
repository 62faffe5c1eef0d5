#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "platform/BinaryFile.h"
#include "platform/Cp1252.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "platform/FileOpLog.h"

namespace qb {

namespace fs = std::filesystem;

namespace {

// Looks at the name itself, so a symbolic link that leads nowhere still counts as existing. An
// error counts as not existing.
bool existsNoThrow(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The entry of dir whose name equals name without regard to case, or nothing.
std::optional<std::string> findIgnoringCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
    if (ec) return std::nullopt;
    // A directory is listed in no particular order, so the smallest match is kept: of "data.dat"
    // and "DATA.DAT", the second, whatever comes first.
    std::optional<std::string> best;
    for (const auto& entry : it) {
        std::string candidate = entry.path().filename().string();
        if (equalsIgnoreCaseCp1252(candidate, name) && (!best || candidate < *best)) best = candidate;
    }
    return best;
}

}  // namespace

void syncDirectory(const fs::path& dir) {
    const std::string name = dir.empty() ? std::string(".") : dir.string();
    faults::check("syncdir", name);
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw fileErrorFromErrno(errno, name, std::nullopt, "cannot open the directory");
    if (!fileops::syncsPretended() && ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        throw fileErrorFromErrno(err, name, std::nullopt, "cannot make the changes durable in the directory");
    }
    ::close(fd);
    fileops::note(fileops::Kind::SyncDir, name);
}

// Walks down from the first component, correcting one name at a time. With "data/users.dat" on
// disk, "Data/USERS.dat" first becomes "data", and only then can "USERS.dat" be looked up in it.
fs::path resolvePath(const fs::path& path) {
    if (path.empty() || existsNoThrow(path)) return path;
    fs::path result;
    bool stillResolving = true;
    for (const auto& part : path) {
        const std::string name = part.string();
        // Roots, "." and ".." are not entries a listing would show, so they are appended
        // unchanged.
        if (!stillResolving || part == part.root_path() || name == "." || name == ".." ||
            part.has_root_name() || part.has_root_directory()) {
            result /= part;
            continue;
        }
        fs::path exact = result / part;
        if (existsNoThrow(exact)) {
            result = std::move(exact);
            continue;
        }
        if (auto found = findIgnoringCase(result, name)) {
            result /= *found;
        } else {
            result /= part;
            stillResolving = false;  // nothing below a missing component can exist
        }
    }
    return result;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*" || pattern == "*") return true;
    // Iterative wildcard match with one backtrack point.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    // On a mismatch the latest star takes one more character and matching resumes after it. For
    // "*.dat" and "a.b.dat", the star first takes "a", the dot matches, and "d" fails against "b";
    // the star then grows to "a.b" and the rest fits.
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || toLowerCp1252(pattern[p]) == toLowerCp1252(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // "name.*" also matches "name" without an extension, as on the platform.
    if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
    // Pattern characters left over mean no match: "ab?" does not match "ab", since ? needs a
    // character.
    return p == pattern.size();
}

std::vector<std::string> listFiles(const fs::path& dir, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path resolved = resolvePath(dir);
    fs::directory_iterator it(resolved, ec);
    if (ec) return names;
    for (const auto& entry : it) {
        std::error_code typeEc;
        // This test follows symbolic links, so a link to an ordinary file is listed; an entry
        // whose type cannot be read is skipped.
        if (!entry.is_regular_file(typeEc)) continue;
        std::string name = entry.path().filename().string();
        if (matchesPattern(name, pattern)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(resolvePath(path), ec);
}

void copyFile(const fs::path& from, const fs::path& to) {
    BinaryFile in(from, OpenMode::Read);
    // Opened after the source, so a source that cannot be opened leaves no empty target behind.
    BinaryFile out(to, OpenMode::CreateNew);
    faults::check("copy", to.string());
    constexpr std::size_t kBlock = 1 << 16;
    std::vector<std::uint8_t> buffer(kBlock);
    // A file of 100,000 bytes takes two rounds, at offsets 0 and 65,536, the second with 34,464
    // bytes. An empty file takes none and is still created.
    for (std::uint64_t offset = 0; offset < in.length(); offset += kBlock) {
        const std::size_t n = in.readSomeAt(offset, buffer);
        out.writeAt(offset, std::span<const std::uint8_t>(buffer.data(), n));
    }
    out.flush();
}

void linkOrCopy(const fs::path& from, const fs::path& to) {
    bool linked = false;
    try {
        faults::check("link", to.string());
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            linked = true;
            fileops::note(fileops::Kind::Link, linkTarget(from).string(), to.string());
        } else if (errno == EEXIST) {
            throw FileError(FileErrorKind::AlreadyExists, to.string(), std::nullopt,
                            "cannot create " + to.string() + ": something else already has that name");
        }
    } catch (const FileError& e) {
        if (e.kind() == FileErrorKind::AlreadyExists) throw;
        // An injected failure stands for a file system without links: the copy takes over.
    }
    if (!linked) copyFile(from, to);
}

void clearFixedName(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw fileErrorFromErrno(errno, path.string(), std::nullopt, "cannot examine");
    }
    if (S_ISREG(st.st_mode)) {
        faults::check("remove", path.string());
        if (::unlink(path.c_str()) != 0) {
            if (errno != ENOENT)
                throw fileErrorFromErrno(errno, path.string(), std::nullopt, "cannot remove the leftover");
            return;
        }
        fileops::note(fileops::Kind::Unlink, path.string());
        return;
    }
    const char* what = S_ISDIR(st.st_mode)    ? "a directory"
                       : S_ISLNK(st.st_mode)  ? "a symbolic link"
                       : S_ISFIFO(st.st_mode) ? "a named pipe"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    throw FileError(
        FileErrorKind::AlreadyExists, path.string(), std::nullopt,
        "will not write " + path.string() + ": " + what + " stands there, where only a file of ours belongs");
}

bool removeFile(const fs::path& path) noexcept {
    if (::unlink(path.c_str()) != 0) return false;
    if (fileops::recording()) {
        try {
            fileops::note(fileops::Kind::Unlink, path.string());
        } catch (...) {
            // A recorder that fails records nothing more; the removal stands.
        }
    }
    return true;
}

void renameReplacing(const fs::path& from, const fs::path& to) {
    faults::check("rename", to.string());
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw fileErrorFromErrno(errno, to.string(), std::nullopt, "cannot rename " + from.string() + " to");
    fileops::note(fileops::Kind::Rename, from.string(), to.string());
    syncDirectory(to.parent_path());
}

fs::path linkTarget(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

namespace {

// Must agree with the width and the mask in temporaryName: 12 hex digits hold 48 bits. With the
// dot and the tilde the suffix has 14 characters.
constexpr std::size_t kTemporarySuffixDigits = 12;

// A name beside target that no run of ours is likely to have chosen: "<name>.<12 hex digits>~".
fs::path temporaryName(const fs::path& target) {
    std::random_device random;  // drawn afresh: a forked process must not repeat its parent's names
    const std::uint64_t value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx~",
                  static_cast<unsigned long long>(value & 0xFFFFFFFFFFFFull));
    fs::path name = target;
    name += suffix;
    return name;
}

bool isTemporaryNameOf(const std::string& name, const std::string& targetName) {
    // The length is checked first, which keeps the indexing below in bounds. For the target
    // "mail", "mail.00000000ab12~" passes with 4 + 12 + 2 = 18 characters.
    if (name.size() != targetName.size() + kTemporarySuffixDigits + 2 ||
        name.compare(0, targetName.size(), targetName) != 0)
        return false;
    if (name[targetName.size()] != '.' || name.back() != '~') return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(targetName.size()) + 1, name.end() - 1,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A new, empty file beside target under a name nothing had. Created with O_EXCL, so a planted
// file or link is never opened; a taken name draws another.
BinaryFile createBeside(const fs::path& target, fs::path& chosen) {
    // Counting starts at 0, so the 65th taken name in a row ends the search with AlreadyExists.
    for (int attempt = 0;; ++attempt) {
        chosen = temporaryName(target);
        try {
            return BinaryFile(chosen, OpenMode::CreateNew);
        } catch (const FileError& e) {
            // Only a taken name draws another; no room or no permission is the caller's to hear.
            if (e.kind() != FileErrorKind::AlreadyExists || attempt >= 64) throw;
        }
    }
}

// The new file takes the permissions of the one it replaces.
void keepPermissions(const fs::path& from, const BinaryFile& to) {
    struct stat st {};
    // With no old file to copy from, the new one keeps the permissions it was created with.
    if (::stat(from.c_str(), &st) != 0) return;
    std::error_code ec;
    // The mask drops the file type bits: a mode of 0100640 gives 0640. A failure here does not
    // stop the replacement.
    fs::permissions(to.path(), static_cast<fs::perms>(st.st_mode & 07777), ec);
}

}  // namespace

void removeLeftoverTemporaries(const fs::path& target) {
    // Temporaries lie beside the file a link leads to, not beside the link, so the search starts
    // from the same path as replaceAtomically.
    const fs::path real = linkTarget(target);
    const std::string targetName = real.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(real.parent_path().empty() ? fs::path(".") : real.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // is_regular_file follows links, so links are ruled out separately; createBeside makes
        // only ordinary files.
        if (it->is_regular_file(typeEc) && !it->is_symlink(typeEc) &&
            isTemporaryNameOf(it->path().filename().string(), targetName))
            (void)removeFile(it->path());  // one that stays is tried again by the next run
    }
}

void replaceAtomically(const fs::path& target, const std::function<void(BinaryFile&)>& write,
                       const std::function<void()>& beforeRename) {
    const fs::path real = linkTarget(target);
    fs::path temp;
    BinaryFile out = createBeside(real, temp);
    try {
        write(out);
        keepPermissions(real, out);
        out.flush();
        out.close();
        if (beforeRename) beforeRename();
        // The file being replaced keeps a second name until the rename is durable: a directory
        // that cannot be synced gets it back, and the step fails with the file as it was.
        faults::check("rename", real.string());
        fs::path old = temporaryName(real);
        const bool replacing = existsNoThrow(real);
        if (!replacing || ::linkat(AT_FDCWD, real.c_str(), AT_FDCWD, old.c_str(), 0) != 0)
            old.clear();
        else
            fileops::note(fileops::Kind::Link, real.string(), old.string());
        if (std::rename(temp.c_str(), real.c_str()) != 0) {
            const int err = errno;
            if (!old.empty()) (void)removeFile(old);
            throw fileErrorFromErrno(err, real.string(), std::nullopt,
                                     "cannot rename " + temp.string() + " to");
        }
        fileops::note(fileops::Kind::Rename, temp.string(), real.string());
        try {
            syncDirectory(real.parent_path());
        } catch (const FileError&) {
            // Without a second name (a file system without links) the new file stays.
            if (!old.empty() && std::rename(old.c_str(), real.c_str()) == 0)
                fileops::note(fileops::Kind::Rename, old.string(), real.string());
            else if (old.empty() && !replacing)
                (void)removeFile(real);
            throw;
        }
        // Only a name: one left by a power cut just here holds no data of its own.
        if (!old.empty()) (void)removeFile(old);
    } catch (...) {
        out.close();
        // The failure that brought us here is the one to tell; a partial file that stays is
        // a leftover that removeLeftoverTemporaries takes away.
        (void)removeFile(temp);
        throw;
    }
}

bool isDirectoryWritable(const fs::path& dir) {
    // Creating an entry takes both write and search permission on the directory.
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace qb
