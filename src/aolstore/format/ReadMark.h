#pragma once
// Marking a mail item read, apart from rendering it: the transfer marks the messages it
// carried only once the memo file holds their memos.

#include <cstdint>
#include <optional>

namespace qb {
class BinaryFile;
}

namespace qb::pfc {

class PfcBytes;

// What a note of messages to mark read keeps of each: its key, its status and a fingerprint of
// its summary record without the status bytes (which marking changes). A key read back from a
// note is written only while it still names that very record, unread: a note of another store,
// or of this one since replaced, never writes into some other record.
struct UnreadMail {
    std::uint32_t key = 0;
    std::uint8_t status = 0;
    std::uint64_t fingerprint = 0;
    bool operator==(const UnreadMail&) const = default;
};

// The unread mail item the key names: a whole summary record of an item type with an unread
// mail status; nothing otherwise.
std::optional<UnreadMail> unreadMailOf(const PfcBytes& bytes, std::uint32_t messageKey);

// Marks the item whose summary record has the key as read: one write of three bytes at offset
// 14 (the read code of its status, 10, 00). Writes nothing and returns false when the status
// bytes do not lie inside the file (marking never grows it) or the status is no mail status
// code. Throws FileError when the write fails.
bool markItemRead(BinaryFile& file, std::uint32_t messageKey);

}  // namespace qb::pfc
