#include "aolstore/format/ContentWalk.h"

#include "aolstore/format/PfcLayout.h"

namespace qb::pfc {

namespace {

// From a field's 4-byte length to the next field's length: the length, the value, the next
// field's tag and type.
constexpr std::uint64_t kToNextLength = 7;
// The value of tag 15 marks a plain body when it is 0 and tag 16 follows: 00 00 10.
constexpr std::uint32_t kTag15Zero = 0x100000;

std::string_view asText(std::span<const std::uint8_t> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

void walkHeader(const PfcBytes& file, std::uint64_t& p, ContentFields& out) {
    std::uint64_t len = file.u24(p, "the date length");
    // A date cut short is met as the damage of the field after it.
    if (len != 0 && file.has(p + 4, len)) out.date = file.chars(p + 4, len, "the date");
    std::string_view* shown[] = {&out.from, &out.to, &out.cc, nullptr, &out.subject, nullptr};
    for (std::string_view* field : shown) {
        p += len + kToNextLength;
        len = file.u24(p, "a header field length");
        if (len != 0) {
            const auto value = file.chars(p + 4, len, "a header field");
            if (field) *field = value;
        }
    }
    p += len + kToNextLength;  // value of tag 14
    p += 5;                    // value of tag 15
    out.tag15Set = file.u24(p, "the body flag") != kTag15Zero;
    p += 5;  // length of tag 16
    len = file.u24(p, "a header field length");
    p += len + kToNextLength;  // length of tag 17
    len = file.u24(p, "a header field length");
    p += len + kToNextLength;  // value of tag 18
    out.trailerFlag = file.u8(p, "the trailer flag") != 0;
    p += 6;  // past tag 18's value and "AOLF"
    out.headerRead = true;
}

void walkBody(const PfcBytes& file, std::uint64_t p, ContentFields& out) {
    while (file.startsWith(p, kBlockStart)) {
        BodyBlock block;
        block.offset = static_cast<std::uint32_t>(p);
        block.length = file.u16(p + 4, "a body block length");
        if (block.length < kBodyBlockOverhead)
            file.fail(PfcFault::BadBlock, p + 4,
                      "a body block length of " + std::to_string(block.length) + " is below " +
                          std::to_string(kBodyBlockOverhead));
        block.kind = static_cast<std::uint16_t>(file.u16(p + kBodyKindOffset, "a body block kind"));
        block.data = file.bytes(p + kBodyDataOffset, block.length - kBodyBlockOverhead, "a body block");
        out.blocks.push_back(block);
        p += block.length;
    }
}

}  // namespace

ContentFields walkContentRecord(const PfcBytes& file, std::uint32_t contentRecord) {
    ContentFields out;
    walkContentRecord(file, contentRecord, out);
    return out;
}

void walkContentRecord(const PfcBytes& file, std::uint32_t contentRecord, ContentFields& out) {
    std::vector<BodyBlock> blocks = std::move(out.blocks);
    blocks.clear();
    out = ContentFields();
    out.blocks = std::move(blocks);
    std::uint64_t p = std::uint64_t{contentRecord} + kDateLengthOffset;
    try {
        walkHeader(file, p, out);
        walkBody(file, p, out);
    } catch (const PfcError& e) {
        out.damage = e;
    }
}

AttachmentInfo readAttachment(const PfcBytes& file, const BodyBlock& block) {
    constexpr std::size_t kSizeAt = 4, kNameAt = 14;
    if (block.data.size() < kSizeAt + 3)
        file.fail(PfcFault::Truncated, block.offset + kBodyDataOffset,
                  "an attachment descriptor is too short");
    const auto& d = block.data;
    AttachmentInfo info;
    info.size = static_cast<long long>(d[kSizeAt] | (d[kSizeAt + 1] << 8) | (d[kSizeAt + 2] << 16)) - 2;
    // The name ends before the last data byte.
    if (d.size() > kNameAt + 1) info.name = asText(d.subspan(kNameAt, d.size() - kNameAt - 1));
    return info;
}

}  // namespace qb::pfc
