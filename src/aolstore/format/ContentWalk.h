#pragma once
// Reads a content record the way the renderer walks it: the header block by fixed steps over
// its fields (relying on their order and types, not their tags), then the body blocks one after
// another while they start with "AOLH".

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "aolstore/format/PfcBytes.h"

namespace qb::pfc {

struct BodyBlock {
    std::uint32_t offset = 0;  // of "AOLH" in the file
    std::uint32_t length = 0;  // the whole block, from the 16-bit length field
    std::uint16_t kind = 0;    // see blockRole
    std::span<const std::uint8_t> data;
};

// The texts are views of the file's bytes, valid as long as they are.
struct ContentFields {
    std::string_view date;     // tag 5, as the store holds it ("03/10/98")
    std::string_view from;     // tag 6
    std::string_view to;       // tag 7
    std::string_view cc;       // tag 8
    std::string_view subject;  // tag 10
    bool headerRead = false;   // every header field was reached
    bool tag15Set = false;     // tag 15 is not 0
    bool trailerFlag = false;  // first byte of tag 18
    std::vector<BodyBlock> blocks;
    // Why the walk stopped early (a field or block outside the file, a block length below 24);
    // the fields and blocks above are those read before it.
    std::optional<PfcError> damage;
};

ContentFields walkContentRecord(const PfcBytes& file, std::uint32_t contentRecord);
// The same into out, whose block list keeps its room from an earlier walk.
void walkContentRecord(const PfcBytes& file, std::uint32_t contentRecord, ContentFields& out);

struct AttachmentInfo {
    std::string_view name;  // a view of the block's data
    long long size = 0;     // the stored size minus 2, as the descriptor holds it
};

// The name and size an attachment descriptor block describes; throws Truncated when its data is
// too short to hold the size.
AttachmentInfo readAttachment(const PfcBytes& file, const BodyBlock& block);

}  // namespace qb::pfc
