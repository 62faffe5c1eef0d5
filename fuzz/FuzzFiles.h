#pragma once
// What the writer fuzz targets share: a directory of this process for the files a writer works
// on, whole-file reads and writes, the framing that splits an input into a writer's parameters
// and a file, and the check that stops the run when a writer broke its word.
//
// Framing: an input starts with the writer's parameters, read front to back by FrameReader
// (single bytes, 16-bit little-endian words, texts with a length byte or word in front); the
// file is whatever follows. An input that ends early gives zeros and empty texts, so every
// input means something. FrameWriter lays out the same framing for the seeds.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qb::fuzz {

// Says which check failed and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* check, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, check);
    std::abort();
}

#define QB_FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::qb::fuzz::fail(#condition, __FILE__, __LINE__))

namespace detail {

// The directory of this process, removed when the process exits normally (libFuzzer ends a
// timed run with exit). One left by a run that aborted goes when the next run starts.
class ScratchRoot {
public:
    static constexpr std::string_view kPrefix = "quillbay-fuzz-";

    ScratchRoot() {
        namespace fs = std::filesystem;
        std::error_code ec;
        // In memory where that is possible: the writers flush every file they replace.
        const fs::path base =
            ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        // Those of earlier runs that ended on a finding, whose processes are gone.
        for (const auto& entry : fs::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename();
            if (name.rfind(kPrefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(entry.path(), ec);
        }
        path_ = base / (std::string(kPrefix) + std::to_string(::getpid()));
        fs::remove_all(path_, ec);
        fs::create_directories(path_);
    }
    ~ScratchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace detail

// An empty directory of this process under the given name; emptied again on every call.
inline std::filesystem::path freshDirectory(std::string_view name) {
    static const detail::ScratchRoot root;
    const std::filesystem::path dir = root.path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeWhole(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    QB_FUZZ_CHECK(out.good());
}

// The file's bytes; nothing when it is missing.
inline std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names in a directory, sorted: what a writer left behind.
inline std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class FrameReader {
public:
    FrameReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() {
        const std::uint8_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    // A length byte, then that many bytes (fewer when the input ends first).
    std::string shortText() { return take(byte()); }
    // A length word, then that many bytes.
    std::string longText() { return take(word()); }
    // Everything not read yet: the file.
    std::string rest() { return take(size_ - std::min(at_, size_)); }

private:
    std::string take(std::size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        std::string out(reinterpret_cast<const char*>(data_) + at_, n);
        at_ += n;
        return out;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class FrameWriter {
public:
    FrameWriter& byte(std::uint8_t b) {
        out_.push_back(static_cast<char>(b));
        return *this;
    }
    FrameWriter& word(std::uint16_t w) { return byte(static_cast<std::uint8_t>(w)).byte(w >> 8); }
    FrameWriter& shortText(std::string_view text) {
        byte(static_cast<std::uint8_t>(text.size()));
        out_.append(text.substr(0, 255));
        return *this;
    }
    FrameWriter& longText(std::string_view text) {
        word(static_cast<std::uint16_t>(text.size()));
        out_.append(text.substr(0, 65535));
        return *this;
    }
    // The framed parameters followed by the file.
    std::string with(std::string_view file) const { return out_ + std::string(file); }

private:
    std::string out_;
};

}  // namespace qb::fuzz
