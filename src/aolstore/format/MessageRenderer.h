#pragma once
// Turns one mail item into the text the viewer shows and the incoming transfer splits into
// memos: the subject and address lines, the body text blocks, a line per attached file.

#include <cstdint>
#include <optional>
#include <string>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"

namespace qb {
class BinaryFile;
}

namespace qb::pfc {

inline constexpr const char* kUnreadableText = "Unable to read this object";

struct RenderedMessage {
    std::string text;  // CR LF line breaks
    // The subject line with CR LF ("News: " + subject line for a newsgroup posting); nothing
    // when the item could not be read, so that the previous title line stays.
    std::optional<std::string> titleLine;
    // The problem that cut the rendering short; the text holds what was gathered before it.
    std::optional<PfcError> damage;
};

// Renders the item whose summary record has the given key. Never writes.
RenderedMessage renderMessage(const PfcBytes& file, const PfcIndex& index, std::uint32_t messageKey);

// The same, and when markRead is set and the item rendered without damage, marks it read: one
// write of three bytes at offset 14 (read code, 10, 00). Nothing is written otherwise.
RenderedMessage renderMessage(BinaryFile& file, const PfcIndex& index, std::uint32_t messageKey,
                              bool markRead);

}  // namespace qb::pfc
