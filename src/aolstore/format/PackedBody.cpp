#include "aolstore/format/PackedBody.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string_view>

namespace qb::pfc {

namespace {

constexpr std::size_t kFloor = 64 * 1024;
constexpr std::size_t kCeiling = 16 * 1024 * 1024;
constexpr std::size_t kRatio = 64;
constexpr int kRawDeflate = -15;  // window bits: no zlib header or trailer
constexpr std::size_t kChunk = 64 * 1024;

// zlib counts in unsigned int; a piece is a block's data, below 64 KiB.
uInt countOf(std::size_t n) { return static_cast<uInt>(std::min<std::size_t>(n, 1u << 30)); }

}  // namespace

std::size_t packedBodyLimit(std::size_t packedBytes) {
    const std::size_t scaled = packedBytes > kCeiling / kRatio ? kCeiling : packedBytes * kRatio;
    return std::min(kCeiling, std::max(kFloor, scaled));
}

InflateResult inflatePackedBody(const std::vector<std::span<const std::uint8_t>>& pieces, std::size_t limit,
                                std::string& out) {
    z_stream z{};
    if (inflateInit2(&z, kRawDeflate) != Z_OK) throw std::bad_alloc();
    const std::size_t start = out.size();
    std::size_t next = 0;
    InflateResult result = InflateResult::Damaged;
    for (;;) {
        if (z.avail_in == 0 && next < pieces.size()) {
            // zlib never writes through next_in; its interface only lacks the const.
            z.next_in = const_cast<Bytef*>(pieces[next].data());
            z.avail_in = countOf(pieces[next].size());
            ++next;
            continue;
        }
        // One byte more than the limit allows tells a stream that ends right at the limit
        // from one that goes on.
        const std::size_t at = out.size();
        const std::size_t room = std::min(kChunk, limit + 1 - (at - start));
        out.resize(at + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = countOf(room);
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.resize(at + room - z.avail_out);
        if (out.size() - start > limit) {
            out.resize(start + limit);
            result = InflateResult::TooLarge;
            break;
        }
        if (rc == Z_STREAM_END) {
            result = InflateResult::Done;
            break;
        }
        // Z_BUF_ERROR: no progress, which with room to write means the input ran out before
        // the stream's end.
        if (rc == Z_OK || (rc == Z_BUF_ERROR && z.avail_in == 0 && next < pieces.size())) continue;
        break;
    }
    inflateEnd(&z);
    return result;
}

std::vector<std::uint8_t> deflatePackedBody(std::string_view text) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, kRawDeflate, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(text.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = countOf(text.size());
    z.next_out = out.data();
    z.avail_out = countOf(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("the text did not pack");
    return out;
}

}  // namespace qb::pfc
