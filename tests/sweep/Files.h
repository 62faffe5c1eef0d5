#pragma once
// Damaged bytes put on disk for the operations that work on files, and the check that an
// operation left a file as it was (or changed only what it may change).

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Sweep.h"

namespace qb::sweep {

// A scratch directory for damaged files, in memory (/dev/shm) where the system has one: the
// operations flush what they write, and thousands of flushes to a disk would take minutes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void putFile(const std::filesystem::path& path, const std::string& bytes);
std::string fileBytes(const std::filesystem::path& path);

// Fails the sweep when after differs from before anywhere outside the allowed [begin, end)
// ranges, or has another length.
void expectOnlyChanged(Sweep& sweep, const std::string& what, const std::string& before,
                       const std::string& after,
                       const std::vector<std::pair<std::size_t, std::size_t>>& allowed = {});

}  // namespace qb::sweep
