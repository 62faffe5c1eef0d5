#include "Fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "samples/SampleFile.h"

namespace qb::bench {

namespace {

class WorkDirectory {
public:
    WorkDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillbay-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
        path_ = pattern;
    }
    ~WorkDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& workDirectory() {
    static const WorkDirectory directory;
    return directory.path();
}

std::filesystem::path freshDirectory(std::string_view name) {
    const auto dir = workDirectory() / name;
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
        it = built.emplace(size, path).first;
    }
    return it->second;
}

void copyForSetUp(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace qb::bench
