/*
 * Builds the sample files on first request and hands out paths to them, all below one scratch
 * directory. The memo and store files are kept in static maps, so later benchmarks asking for the
 * same one share a single file and must not change it. Each is written, then stored away, and only
 * then entered in its map, so a build that throws is tried again at the next call.
 */
#include "Fixtures.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "samples/SampleFile.h"

namespace qb::bench {

namespace {

class WorkDirectory {
public:
    WorkDirectory() {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string and
        // holds the real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "quillbay-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
        path_ = pattern;
    }
    ~WorkDirectory() {
        // With an error code a failed removal is ignored; the throwing overload would end the
        // program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& workDirectory() {
    // Created at the first call and removed by the static's destructor at normal exit, so a killed
    // run leaves it behind.
    static const WorkDirectory directory;
    return directory.path();
}

std::filesystem::path freshDirectory(std::string_view name) {
    const auto dir = workDirectory() / name;
    // Asking for a name again deletes what the earlier call's directory held, so names must differ
    // between files that are to be kept.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

const std::filesystem::path& largeMemoFile(samples::LargeSize size) {
    static std::map<samples::LargeSize, std::filesystem::path> built;
    auto it = built.find(size);
    if (it == built.end()) {
        const auto dir = freshDirectory("memopad-" + std::string(samples::largeSizeName(size)));
        const auto path = dir / "memopad.dat";
        samples::writeSampleFile(path, samples::buildLargeMemoPad(size, kLargeUserDirectory));
        storeAway(path);
        // Inserting into a std::map leaves its other elements in place, so references returned
        // earlier stay valid.
        it = built.emplace(size, path).first;
    }
    return it->second;
}

namespace {

const std::filesystem::path& storeFile(const std::string& name, const samples::LargeStorePlan& plan) {
    // The name alone is the key: a second call with the same name and another plan gets the first
    // plan's file.
    static std::map<std::string, std::filesystem::path> built;
    auto it = built.find(name);
    if (it == built.end()) {
        const auto path = freshDirectory("store-" + name) / "largeuser";
        samples::writeSampleFile(path, samples::buildLargeStore(plan));
        storeAway(path);
        it = built.emplace(name, path).first;
    }
    return it->second;
}

}  // namespace

const std::filesystem::path& largeStoreFile(samples::LargeSize size) {
    return storeFile(std::string(samples::largeSizeName(size)), samples::largeStorePlan(size));
}

const std::filesystem::path& twoFolderStoreFile() {
    return storeFile("two-folders", samples::twoFolderStorePlan());
}

void storeAway(const std::filesystem::path& path) {
    // A read-only descriptor is enough for fsync.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

std::size_t readWholeFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    struct stat info {};
    ::fstat(fd, &info);
    std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One read may deliver less than asked, so reading goes on from where the last one stopped. An
    // error or an early end stops the loop, and the count returned is then below the size.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Keeps the compiler from treating the bytes read as unused.
    benchmark::DoNotOptimize(bytes.data());
    return done;
}

void copyForSetUp(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace qb::bench
