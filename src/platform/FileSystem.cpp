#include "platform/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/BinaryFile.h"
#include "platform/Cp1252.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"

namespace qb {

namespace fs = std::filesystem;

namespace {

bool existsNoThrow(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The entry of dir whose name equals name without regard to case, or nothing.
std::optional<std::string> findIgnoringCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    for (const auto& entry : it) {
        std::string candidate = entry.path().filename().string();
        if (equalsIgnoreCaseCp1252(candidate, name) && (!best || candidate < *best)) best = candidate;
    }
    return best;
}

void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

fs::path resolvePath(const fs::path& path) {
    if (path.empty() || existsNoThrow(path)) return path;
    fs::path result;
    bool stillResolving = true;
    for (const auto& part : path) {
        const std::string name = part.string();
        if (!stillResolving || part == part.root_path() || name == "." || name == ".." || part.has_root_name() ||
            part.has_root_directory()) {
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
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || toLowerCp1252(pattern[p]) == toLowerCp1252(name[n]))) {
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
    BinaryFile out(to, OpenMode::Create);
    faults::check("copy", to.string());
    constexpr std::size_t kBlock = 1 << 16;
    std::vector<std::uint8_t> buffer(kBlock);
    for (std::uint64_t offset = 0; offset < in.length(); offset += kBlock) {
        const std::size_t n = in.readSomeAt(offset, buffer);
        out.writeAt(offset, std::span<const std::uint8_t>(buffer.data(), n));
    }
    out.flush();
}

bool removeFile(const fs::path& path) noexcept {
    return ::unlink(path.c_str()) == 0;
}

void renameReplacing(const fs::path& from, const fs::path& to) {
    faults::check("rename", to.string());
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw fileErrorFromErrno(errno, to.string(), std::nullopt, "cannot rename " + from.string() + " to");
    syncDirectory(to.parent_path());
}

void replaceAtomically(const fs::path& target, const std::function<void(BinaryFile&)>& write) {
    fs::path temp = target;
    temp += ".new~";
    try {
        BinaryFile out(temp, OpenMode::Create);
        write(out);
        out.flush();
        out.close();
        renameReplacing(temp, target);
    } catch (...) {
        removeFile(temp);
        throw;
    }
}

bool isDirectoryWritable(const fs::path& dir) {
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace qb
