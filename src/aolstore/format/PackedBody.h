#pragma once
// The packed body of the messages the clients from 7.0 on write: the data of every packed block
// but the first, taken together as one raw deflate stream (no zlib header), inflated into the
// body text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qb::pfc {

// Room the inflated text may take: 64 times the packed bytes, at least 64 KiB (a short stream
// of one repeated character packs tighter than text does), never more than 16 MiB. Text packs
// to a third or so; a stream that would pass this is no body.
std::size_t packedBodyLimit(std::size_t packedBytes);

enum class InflateResult {
    Done,      // the stream ended; what follows its end is ignored
    Damaged,   // not a deflate stream, or one that stops before its end
    TooLarge,  // it would inflate past the limit
};

// Appends the inflated pieces to out; on failure out holds what had inflated by then.
InflateResult inflatePackedBody(const std::vector<std::span<const std::uint8_t>>& pieces, std::size_t limit,
                                std::string& out);

// The raw deflate stream of a text, for writers of packed bodies.
std::vector<std::uint8_t> deflatePackedBody(std::string_view text);

}  // namespace qb::pfc
