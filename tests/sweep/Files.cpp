/*
 * Gives the sweep a scratch directory, whole-file reading and writing, and a check that an
 * operation changed only the bytes it was allowed to. The check works on contents taken before and
 * after, and reports through the Sweep passed in.
 */
#include "Files.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qb::sweep {

ScratchDir::ScratchDir() {
    // With the error code a missing /dev/shm counts as no directory instead of throwing. On Linux
    // it is held in memory; where it is absent or not writable, the usual temporary directory
    // serves.
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
            ? shm
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quillbay-sweep-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch directory in " + base.string());
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void putFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expectOnlyChanged(Sweep& sweep, const std::string& what, const std::string& before,
                       const std::string& after,
                       const std::vector<std::pair<std::size_t, std::size_t>>& allowed) {
    // Offsets can be compared only between contents of equal length, so a changed length is
    // reported alone.
    if (before.size() != after.size()) {
        sweep.fail(what + " changed the file's length from " + std::to_string(before.size()) + " to " +
                   std::to_string(after.size()));
        return;
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        bool ok = false;
        // Ranges are half open: {4, 8} allows offsets 4 to 7.
        for (const auto& [begin, end] : allowed) ok = ok || (i >= begin && i < end);
        if (!ok) {
            // Stops at the first forbidden offset, so one stray write does not report every byte.
            sweep.fail(what + " wrote offset " + std::to_string(i));
            return;
        }
    }
}

}  // namespace qb::sweep
