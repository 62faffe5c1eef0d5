#pragma once
// Cuts a rendered message into memo texts the Memo Pad can hold: pieces of at most 4,093
// characters, cut back to a line feed where one is near, numbered "[k/n] " when there are
// several, the message's title line repeated from the second piece on.

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The longest piece; a rest of at most one character less is taken whole.
inline constexpr std::size_t kMemoPieceLength = 4093;

std::vector<std::string> splitIntoMemos(std::string_view text, std::string_view titleLine);

}  // namespace qb
