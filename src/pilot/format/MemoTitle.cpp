/*
 * Cuts a memo's text down to its one-line title.
 */
#include "pilot/format/MemoTitle.h"

namespace qb::pilot {

std::string memoTitle(std::string_view text) {
    const std::string_view head = text.substr(0, kMemoTitleLength);
    // Without a stop character find_first_of returns npos, and substr then keeps the whole head.
    return std::string(head.substr(0, head.find_first_of("\r\n\x06")));
}

}  // namespace qb::pilot
