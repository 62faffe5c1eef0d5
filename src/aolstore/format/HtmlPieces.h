#pragma once
// Where a long HTML body is cut to be parsed in pieces. The parser's time grows with the square
// of how deep elements nest, and its memory with the size of the tree, so a body of a few MiB of
// nothing but tags would take hours or gigabytes; a piece holds a bounded number of start tags.
// A cut falls only where a tag starts outside every comment, STYLE, SCRIPT (and the other
// elements of raw text) and outside every tag, so no piece reads their insides as text.

#include <cstddef>
#include <string_view>
#include <vector>

namespace qb::pfc {

struct PieceLimits {
    std::size_t startTags = 1000;  // of elements that can hold others
    std::size_t bytes = 256 * 1024;
};

// The offsets where the pieces start, the first 0. A message of ordinary HTML is one piece.
std::vector<std::size_t> htmlPieceStarts(std::string_view source, PieceLimits limits = {});

}  // namespace qb::pfc
