#pragma once
// Builds memopad.dat files for tests, benchmarks and the sample installation: the stored
// path in the backslash form, a show header, a category table with long and short names, the
// field count, and records of any status. build() is linear in the size of the file, so a
// 20 MiB file of 5,000 memos is quick to make.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qb::samples {

struct MemoPadMemo {
    std::string text;
    std::uint8_t category = 0;
    std::uint8_t status = 1;  // 1 added, 2 changed, 4 deleted
    bool isPrivate = false;
};

// Where build() put things, for tests that want to check a reader against the builder.
struct MemoPadBuilt {
    std::string bytes;
    std::uint64_t pathEnd = 0;
    std::uint64_t showHeaderEnd = 0;
    std::uint64_t countOffset = 0;
    std::vector<std::uint64_t> textPrefixOffsets;  // one per memo, in file order
};

class MemoPadBuilder {
public:
    // The stored path becomes "C:\PILOT\" + userDirectory + "\memopad\memopad.dat".
    explicit MemoPadBuilder(const std::string& userDirectory);

    // The whole stored path text, exactly as given (capitals, another directory ...).
    MemoPadBuilder& setStoredPath(std::string path);
    // The show header's text (11 characters "0 0 0 0 1 X" by default); may be long (255 and up).
    MemoPadBuilder& setShowHeader(std::string text);
    MemoPadBuilder& addCategory(std::string longName, std::string shortName);
    // All four bytes of the field count; by default 6 x the number of memos.
    MemoPadBuilder& setFieldCount(std::uint32_t value);
    MemoPadBuilder& addMemo(MemoPadMemo memo);
    MemoPadBuilder& addMemo(std::string text, std::uint8_t category = 0, std::uint8_t status = 1);
    // Bytes after the last record (a file cut short, or junk left behind).
    MemoPadBuilder& setTrailer(std::string bytes);

    MemoPadBuilt buildWithOffsets() const;
    std::string build() const { return buildWithOffsets().bytes; }
    void write(const std::filesystem::path& path) const;

    std::size_t memoCount() const { return memos_.size(); }

private:
    std::string storedPath_;
    std::string showHeader_ = "0 0 0 0 1 X";
    std::vector<std::pair<std::string, std::string>> categories_;
    std::optional<std::uint32_t> fieldCount_;
    std::vector<MemoPadMemo> memos_;
    std::string trailer_;
};

}  // namespace qb::samples
