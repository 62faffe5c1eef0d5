// Runs a fuzz target over its built-in seeds and over every file in the folders named on the
// command line, so the corpus replays as an ordinary test with any compiler. A folder that is
// not there fails the run: a mistyped name must not pass for a replayed corpus. A README.md in
// a folder says what the folder holds and is no input.
// With --write-seeds DIR it writes the seeds as files instead (the libFuzzer runs start there).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
std::vector<std::string> qbFuzzSeeds();

namespace {

// The input in a buffer of exactly its size, as libFuzzer hands it over: a read one past its
// end lands outside the allocation, where the address sanitizer sees it (a string's spare room
// and terminator would hide it).
void runOne(const std::string& bytes) {
    const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    LLVMFuzzerTestOneInput(exact.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--write-seeds") {
        fs::create_directories(args[1]);
        int n = 0;
        for (const auto& seed : qbFuzzSeeds()) {
            std::ofstream out(fs::path(args[1]) / ("seed-" + std::to_string(n++)), std::ios::binary);
            out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
        }
        std::printf("%d seeds written to %s\n", n, args[1].c_str());
        return 0;
    }
    for (const auto& dir : args) {
        if (!fs::is_directory(dir)) {
            std::fprintf(stderr, "%s: %s is no folder; nothing was replayed\n", argv[0], dir.c_str());
            return 2;
        }
    }
    std::size_t count = 0;
    for (const auto& seed : qbFuzzSeeds()) {
        runOne(seed);
        ++count;
    }
    for (const auto& dir : args) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            runOne(bytes);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
