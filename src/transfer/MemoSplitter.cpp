#include "transfer/MemoSplitter.h"

#include <functional>

namespace qb {

namespace {

std::size_t digitsOf(std::size_t n) { return std::to_string(n).size(); }

// Pieces of at most budget(k) characters (k from 1), each cut back to its last line feed; a rest
// of less than its budget is taken whole.
std::vector<std::string_view> cutPieces(std::string_view text,
                                        const std::function<std::size_t(std::size_t)>& budget) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t room = budget(pieces.size() + 1);
        std::string_view piece = text.substr(pos);
        if (piece.size() > room - 1) {
            piece = piece.substr(0, room);
            const std::size_t lastLf = piece.rfind('\n');
            if (lastLf != std::string_view::npos) piece = piece.substr(0, lastLf + 1);
        }
        pieces.push_back(piece);
        pos += piece.size();
    }
    return pieces;
}

// The title line as continuation memos repeat it.
std::string repeatedTitle(std::string_view titleLine) {
    if (titleLine.size() <= kRepeatedTitleLength) return std::string(titleLine);
    std::string cut(titleLine.substr(0, kRepeatedTitleLength - 2));
    return cut + "\r\n";
}

}  // namespace

std::vector<std::string> splitIntoMemos(std::string_view text, std::string_view titleLine) {
    std::vector<std::string_view> pieces = cutPieces(text, [](std::size_t) { return kMemoPieceLength; });
    std::vector<std::string> memos;
    if (pieces.size() <= 1) {
        for (const std::string_view piece : pieces) memos.emplace_back(piece);
        return memos;
    }
    // Several memos: each piece leaves room for its "[k/n] " and, from the second on, the title
    // line. The room depends on how many digits n has, which the cut decides: cut again until
    // the count keeps its digits (more digits only make more pieces, so this ends).
    const std::string title = repeatedTitle(titleLine);
    std::size_t countDigits = digitsOf(pieces.size());
    for (;;) {
        pieces = cutPieces(text, [&](std::size_t k) {
            const std::size_t prefix = 4 + digitsOf(k) + countDigits;
            return kPilotMemoLength - prefix - (k > 1 ? title.size() : 0);
        });
        if (digitsOf(pieces.size()) == countDigits) break;
        countDigits = digitsOf(pieces.size());
    }
    memos.reserve(pieces.size());
    const std::string total = std::to_string(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        std::string memo = "[" + std::to_string(k + 1) + "/" + total + "] ";
        if (k > 0) memo += title;
        memo += pieces[k];
        memos.push_back(std::move(memo));
    }
    return memos;
}

}  // namespace qb
