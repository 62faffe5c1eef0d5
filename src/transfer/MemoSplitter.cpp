/*
 * Cuts the text into views first, because the "[k/n] " prefix needs the final count, then builds
 * the memos from them. Empty text gives no memos.
 */
#include "transfer/MemoSplitter.h"

namespace qb {

std::vector<std::string> splitIntoMemos(std::string_view text, std::string_view titleLine) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t rest = text.size() - pos;
        std::string_view piece = text.substr(pos);
        // Only a rest of 4,092 characters or fewer is taken whole; 4,093 is already cut at
        // its last line feed.
        if (rest > kMemoPieceLength - 1) {
            piece = text.substr(pos, kMemoPieceLength);
            const std::size_t lastLf = piece.rfind('\n');
            // The line feed stays with its piece, so no piece is empty and pos moves on. With
            // 5,000 characters and the last line feed in reach at offset 3999, the pieces are
            // 4,000 and 1,000 long.
            if (lastLf != std::string_view::npos) piece = piece.substr(0, lastLf + 1);
        }
        pieces.push_back(piece);
        pos += piece.size();
    }

    std::vector<std::string> memos;
    memos.reserve(pieces.size());
    if (pieces.size() == 1) {
        memos.emplace_back(pieces.front());
        return memos;
    }
    const std::string total = std::to_string(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        std::string memo = "[" + std::to_string(k + 1) + "/" + total + "] ";
        if (k > 0) memo += titleLine;
        memo += pieces[k];
        memos.push_back(std::move(memo));
    }
    return memos;
}

}  // namespace qb
