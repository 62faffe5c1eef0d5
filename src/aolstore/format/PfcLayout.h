#pragma once
// Where things lie in a PFC file, and the values that carry meaning.

#include <cstdint>
#include <string_view>

namespace qb::pfc {

// File header: every PFC file starts with this magic.
inline constexpr std::string_view kPfcMagic{"AOLVM100"};
inline constexpr std::uint64_t kIndexTableField = 16;  // 24-bit offset P of the index table
inline constexpr std::uint64_t kFileStampOffset = 4158;
inline constexpr std::size_t kFileStampWidth = 80;

// Index table: entry n lies at P + 12 + 4n; its low three bytes are a record offset, 0 = free.
inline constexpr std::uint64_t kIndexEntryBase = 12;
inline constexpr std::uint32_t kRootEntry = 1;
inline constexpr std::uint32_t kIncomingFlashMailEntry = 7;
inline constexpr std::uint32_t kOutgoingFlashMailEntry = 8;
inline constexpr std::uint32_t kFirstScannedEntry = 2;  // the loaded index starts here: slot 0
// The client's index block starts with "RS" 01 00 and the length of what follows the length
// field: the entry count and the entries. Entry n lies inside the table when it ends by
// P + 8 + length.
inline constexpr std::string_view kIndexBlockSignature{"RS\x01\x00", 4};
inline constexpr std::uint64_t kIndexLengthOffset = 4;
inline constexpr std::uint64_t kIndexLengthBase = 8;

inline constexpr std::uint64_t entryOffset(std::uint32_t indexTable, std::uint32_t entry) {
    return std::uint64_t{indexTable} + kIndexEntryBase + 4ull * entry;
}

// Every record starts with "RS", NUL, NUL and its length after these 8 bytes.
inline constexpr std::string_view kRecordSignature{"RS\0", 3};

// Folder and summary records.
inline constexpr std::uint64_t kTypeOffset = 8;
// A 16-bit word of flags: the client marks a folder by its lowest bit, a folder that cannot be
// deleted (the root, the FlashMail folders) by bit 8.
inline constexpr std::uint64_t kFlagsOffset = 10;
inline constexpr std::uint16_t kFolderBit = 0x0001;
inline constexpr std::uint16_t kSystemFolderBit = 0x0100;
inline constexpr std::uint64_t kStatusOffset = 14;
inline constexpr std::uint64_t kTextOffset = 26;
inline constexpr std::size_t kTextWidth = 80;
inline constexpr std::uint64_t kContentRefOffset = 114;
inline constexpr std::uint64_t kNextSiblingOffset = 118;
inline constexpr std::uint64_t kPreviousSiblingOffset = 122;
inline constexpr std::uint64_t kParentOffset = 126;
inline constexpr std::uint64_t kFirstChildOffset = 130;
inline constexpr std::size_t kSummaryRecordSize = 134;

inline constexpr std::uint8_t kOutgoingMailType = 8;

// Mail status codes: three unread/read pairs, read = unread + 1.
inline constexpr std::uint8_t kStatusUnsent = '#';
inline constexpr std::uint8_t kStatusSent = '$';
inline constexpr std::uint8_t kStatusNew = '%';
inline constexpr std::uint8_t kStatusOld = '&';
inline constexpr std::uint8_t kStatusQueuedNew = 'Q';
inline constexpr std::uint8_t kStatusQueuedOld = 'R';

// Content records: blocks framed by "AOLH", a length counting the whole block, and "AOLF".
inline constexpr std::string_view kBlockStart{"AOLH"};
inline constexpr std::string_view kBlockEnd{"AOLF"};
inline constexpr std::uint64_t kHeaderBlockOffset = 8;
inline constexpr std::uint64_t kDateLengthOffset = 43;  // tag 5's length, inside the content record
inline constexpr std::uint32_t kBodyBlockOverhead = 24;
inline constexpr std::uint64_t kBodyKindOffset = 11;  // the 16-bit value of tag 12 in a body block
inline constexpr std::uint64_t kBodyDataOffset = 20;

// Body block kinds. The clients before 7.0 write text and attachment descriptors; the later
// ones pack the body and put a stretch for the older clients in front of it.
inline constexpr std::uint16_t kTextBlock = 0;  // text, HTML or plain
inline constexpr std::uint16_t kAttachmentBlock = 1;
inline constexpr std::uint16_t kPostingHeaderBlock = 3;
inline constexpr std::uint16_t kOriginalHeaderBlock = 4;  // From, To ... as received, before 7.0
inline constexpr std::uint16_t kMailHeaderBlock = 5;      // the same from 7.0 on
inline constexpr std::uint16_t kPackedBlock = 256;        // raw deflate; the first one is no body
inline constexpr std::uint16_t kOlderClientsStart = 257;  // "You need a higher version ..."
inline constexpr std::uint16_t kOlderClientsEnd = 260;
// Also written from 7.0 on, none of them text to show: 270 a hyperlink, 272 AOL's HTML tags,
// 273 a picture, 275 the files that made an attachment, 276 AOL's HTML header data, 281 the
// names of embedded files.

// What the renderer makes of a block of each kind.
enum class BlockRole {
    Text,        // shown: text, and the kinds below 256 the older clients write (the header of 7.0 aside)
    Attachment,  // a "File:" line
    Packed,      // part of the packed body
    OlderStart,  // text up to OlderEnd is for clients that cannot read the packed body
    OlderEnd,
    Hidden,  // the header of 7.0 (its fields are the header block's) and the later clients' data
};
inline constexpr BlockRole blockRole(std::uint16_t kind) {
    switch (kind) {
        case kAttachmentBlock: return BlockRole::Attachment;
        case kMailHeaderBlock: return BlockRole::Hidden;
        case kPackedBlock: return BlockRole::Packed;
        case kOlderClientsStart: return BlockRole::OlderStart;
        case kOlderClientsEnd: return BlockRole::OlderEnd;
        default: return kind < kPackedBlock ? BlockRole::Text : BlockRole::Hidden;
    }
}

// Lengths are written as two value bytes and two zero bytes; offsets and references as three
// value bytes and a zero byte.
inline constexpr std::uint32_t kLengthLimit = 1u << 16;
inline constexpr std::uint64_t kOffsetLimit = 1ull << 24;

// Record types (offset 8) of mail: received (7, 8) and written (12) mail, newsgroup postings
// received (14, 15) and sent (20). These are the items a folder's message list shows.
inline constexpr bool isItemType(std::uint8_t type) {
    return type == 7 || type == 8 || type == 12 || type == 14 || type == 15 || type == 20;
}
// The types of the other things a client keeps in the folder tree: favourite places (2),
// downloads (5, 6), the entry that starts a new posting (21), address book entries and groups
// (17, 18), signatures (23), away messages (24) and buddy data (25, 26).
inline constexpr bool isOtherItemType(std::uint8_t type) {
    return type == 2 || type == 5 || type == 6 || type == 17 || type == 18 || type == 21 || type == 23 ||
           type == 24 || type == 25 || type == 26;
}

enum class RecordRole {
    Folder,  // in the folder outline, its chain walked
    Mail,    // in its folder's message list
    Other,   // neither: not mail, and no folder
};
// The client marks a folder by the folder bit; a record without it is a folder when its type is
// none of the known kinds, as in stores whose writers tell folders by their type alone.
inline constexpr RecordRole recordRole(std::uint8_t type, std::uint16_t flags) {
    if (flags & kFolderBit) return RecordRole::Folder;
    if (isItemType(type)) return RecordRole::Mail;
    if (isOtherItemType(type)) return RecordRole::Other;
    return RecordRole::Folder;
}

inline constexpr bool isMailStatus(std::uint8_t s) {
    return s == kStatusUnsent || s == kStatusSent || s == kStatusNew || s == kStatusOld ||
           s == kStatusQueuedNew || s == kStatusQueuedOld;
}
inline constexpr bool isUnreadStatus(std::uint8_t s) {
    return s == kStatusUnsent || s == kStatusNew || s == kStatusQueuedNew;
}
inline constexpr bool isReadStatus(std::uint8_t s) {
    return s == kStatusSent || s == kStatusOld || s == kStatusQueuedOld;
}
// The read code of a mail status; a read code is its own.
inline constexpr std::uint8_t readCodeOf(std::uint8_t s) { return isUnreadStatus(s) ? s + 1 : s; }

}  // namespace qb::pfc
