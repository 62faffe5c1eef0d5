#include "samples/MemoPadBuilder.h"

#include <stdexcept>

#include "pilot/format/CountedString.h"
#include "samples/SampleFile.h"

namespace qb::samples {

namespace {

void appendU16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void appendU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A typed field as the Pilot Desktop stores it: the type code (1 integer, 5 text, 6 flag),
// then the value.
void appendField(std::string& out, std::uint32_t type, std::uint32_t value) {
    appendU32(out, type);
    appendU32(out, value);
}

void appendShortString(std::string& out, const std::string& text) {
    if (text.size() > 255) throw std::length_error("category names hold at most 255 characters: " + text);
    out += static_cast<char>(text.size());
    out += text;
}

}  // namespace

MemoPadBuilder::MemoPadBuilder(const std::string& userDirectory)
    : storedPath_("C:\\PILOT\\" + userDirectory + "\\memopad\\memopad.dat") {}

MemoPadBuilder& MemoPadBuilder::setStoredPath(std::string path) {
    storedPath_ = std::move(path);
    return *this;
}

MemoPadBuilder& MemoPadBuilder::setShowHeader(std::string text) {
    showHeader_ = std::move(text);
    return *this;
}

MemoPadBuilder& MemoPadBuilder::addCategory(std::string longName, std::string shortName) {
    categories_.emplace_back(std::move(longName), std::move(shortName));
    return *this;
}

MemoPadBuilder& MemoPadBuilder::setFieldCount(std::uint32_t value) {
    fieldCount_ = value;
    return *this;
}

MemoPadBuilder& MemoPadBuilder::addMemo(MemoPadMemo memo) {
    memos_.push_back(std::move(memo));
    return *this;
}

MemoPadBuilder& MemoPadBuilder::addMemo(std::string text, std::uint8_t category, std::uint8_t status) {
    return addMemo(MemoPadMemo{std::move(text), category, status});
}

MemoPadBuilder& MemoPadBuilder::setTrailer(std::string bytes) {
    trailer_ = std::move(bytes);
    return *this;
}

MemoPadBuilt MemoPadBuilder::buildWithOffsets() const {
    MemoPadBuilt built;
    std::string& out = built.bytes;
    std::size_t size = 200;
    for (const auto& memo : memos_) size += 51 + memo.text.size();
    out.reserve(size + trailer_.size());

    // Leading bytes, not parsed by the program: the Palm Desktop's version tag 00 01 50 4D,
    // then the stored path as a counted string. The program only finds where the path text ends.
    out += std::string_view("\x00\x01\x50\x4D", 4);
    out += pilot::encodeCountedString(storedPath_);
    built.pathEnd = out.size();

    out += pilot::encodeCountedString(showHeader_);
    built.showHeaderEnd = out.size();
    // Four bytes not interpreted (the next free category id), then the category count, of
    // which the program reads the low byte.
    appendU32(out, static_cast<std::uint32_t>(categories_.size()) + 1);
    appendU32(out, static_cast<std::uint32_t>(categories_.size()));
    for (std::size_t k = 0; k < categories_.size(); ++k) {
        // Three words not interpreted: the category's index, its id and a dirty flag.
        appendU32(out, static_cast<std::uint32_t>(k + 1));
        appendU32(out, static_cast<std::uint32_t>(k + 1));
        appendU32(out, 0);
        appendShortString(out, categories_[k].first);
        appendShortString(out, categories_[k].second);
    }
    // 34 bytes that the program steps over: the schema of the records. Five words (a resource
    // id, the fields per record, and the positions of the record id, the status and the
    // placement among them), then the field count and each field's type code as short words.
    appendU32(out, 0x36);  // resource id
    appendU32(out, 6);     // fields per record
    appendU32(out, 0);     // position of the record id
    appendU32(out, 1);     // position of the status
    appendU32(out, 2);     // position of the placement
    appendU16(out, 6);
    for (const std::uint16_t type : {1, 1, 1, 5, 6, 1}) appendU16(out, type);
    built.countOffset = out.size();
    appendU32(out, fieldCount_.value_or(static_cast<std::uint32_t>(memos_.size() * 6)));

    std::uint32_t id = 0x00A00001;
    std::uint32_t placement = 0;
    for (const auto& memo : memos_) {
        appendField(out, 1, id++);
        appendField(out, 1, memo.status);
        appendField(out, 1, placement++);
        appendField(out, 5, 0);
        built.textPrefixOffsets.push_back(out.size());
        out += pilot::encodeCountedString(memo.text);
        appendField(out, 6, memo.isPrivate ? 1 : 0);
        appendField(out, 1, memo.category);
    }
    out += trailer_;
    return built;
}

void MemoPadBuilder::write(const std::filesystem::path& path) const { writeSampleFile(path, build()); }

}  // namespace qb::samples
