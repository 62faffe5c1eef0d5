#pragma once
// Cuts a rendered message into memo texts the Memo Pad can hold: pieces cut back to a line feed
// where one is near, numbered "[k/n] " when there are several, the message's title line repeated
// from the second piece on, each memo, prefix and title included, within what a Pilot holds.

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The most characters a memo on the Pilot holds.
inline constexpr std::size_t kPilotMemoLength = 4096;
// The longest piece of a message that becomes one memo alone; a rest of at most one character
// less is taken whole.
inline constexpr std::size_t kMemoPieceLength = 4093;
// The longest title line repeated in continuation memos (its line break included): a longer
// one is cut, so that every piece keeps most of its memo.
inline constexpr std::size_t kRepeatedTitleLength = 1024;

std::vector<std::string> splitIntoMemos(std::string_view text, std::string_view titleLine);

}  // namespace qb
