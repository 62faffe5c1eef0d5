/*
 * Creates and removes test directories and moves whole files in and out of memory in binary mode.
 * Directory names join the process id and a counter shared by all objects, so parallel processes
 * and threads draw different names.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qb::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            base / ("quillbay-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // create_directory returns false when the directory already exists, for instance one left
        // by an earlier process with the same id; the next counter value is then tried. Other
        // errors throw.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    // With an error code remove_all does not throw on file system errors; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // This one check covers a failed open as well, because the stream stays in its failed state.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> readFileBytes(const fs::path& path) {
    const std::string s = readFile(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

}  // namespace qb::test
