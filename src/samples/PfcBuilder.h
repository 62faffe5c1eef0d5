#pragma once
// Builds PFC mail stores for tests, benchmarks and the sample installation: a root folder,
// folders and sub-folders, the two FlashMail folders at entries 7 and 8, mail items of any
// type and status with their content records (header fields, text blocks, attachment
// descriptors, the body and trailer flags), free index entries and a file stamp.
//
// Layout of a built file: the 4,240-byte file header (the magic "AOLVM100", P at 16, the stamp
// at 4158), then the records in the order they were added, then the index table. Records point
// at each other by entry number, so a record's bytes never depend on where the table ends up;
// building is one pass over the records and linear in the size of the file.
//
// By default the bytes the program steps over are what the AOL client writes: the magic, the
// index block's signature "RS" 01 00 with its length and entry count, the folder bit in every
// folder record and each record's parent reference.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qb::samples {

using PfcRef = std::uint32_t;  // an entry number

// One body block of a content record.
struct PfcBlock {
    std::uint16_t kind = 0;  // 0 text, 1 attachment descriptor, 256 packed ... (pfc::blockRole)
    std::string data;

    static PfcBlock text(std::string data) { return {0, std::move(data)}; }
    // Data as the client writes it: 4 zero bytes, the size plus 2 in 3 bytes, 7 zero bytes,
    // the name, and a closing NUL that is no part of the name.
    static PfcBlock attachment(const std::string& fileName, std::uint32_t size);
};

// The text the clients from 7.0 on put in front of a packed body for the clients before them.
inline constexpr const char* kOlderClientsText = "You need a higher version of AOL to read this message.";

// The body blocks of a message as the clients from 7.0 on write it: the stretch for older
// clients (257, a text block saying they cannot read the message, 260), a first packed block
// that is no part of the body (the builder puts the body's length there), and the body as one
// raw deflate stream cut into packed blocks of at most pieceSize bytes.
std::vector<PfcBlock> laterClientBody(std::string_view body, std::size_t pieceSize = 60000);

struct PfcMail {
    std::uint8_t type = 8;          // an item type: 2, 6, 7, 8, 12 or 14
    std::uint8_t status = '%';      // '#'/'$', '%'/'&', 'Q'/'R', or anything else for an unreadable item
    std::string date = "07/04/98";  // tag 5; its first five characters start the listing line
    std::string from, to, cc, subject;
    std::string stamp;  // tag 11
    // The listing line; empty: "mm/dd", TAB, the To text in 10 characters, TAB, the subject.
    std::string line;
    std::uint16_t tag15 = 0;       // not 0: the first text block is a duplicate that readers drop
    std::uint8_t trailerFlag = 0;  // first byte of tag 18: the last block carries a trailer
    std::vector<PfcBlock> blocks;
};

enum class PfcFlashMail { Incoming, Outgoing };

// How the end of the index table can be told.
enum class PfcTableEnd {
    StoredLength,  // the index block carries its length and entry count, as the client writes it
    ClosingEntry,  // no stored length; a last entry that points at no record ends the scan
    EndOfFile,     // no stored length; the table runs to the end of the file
};

class PfcBuilder {
public:
    static constexpr PfcRef kRoot = 1;
    static constexpr std::uint8_t kFolderType = 1;  // any value that is not an item type
    static constexpr std::uint32_t kRecordsStart = 4240;

    // The accepted names of the FlashMail folders (code page 1252).
    static const char* const kIncomingEnglish;  // "Incoming FlashMail"
    static const char* const kOutgoingEnglish;  // "Outgoing FlashMail"
    static const char* const kIncomingFrench;   // "Courrier retiré"
    static const char* const kOutgoingFrench;   // "Courrier à envoyer"
    static const char* const kIncomingGerman;   // "Kurier-eMail (Eingang)"
    static const char* const kOutgoingGerman;   // "Kurier-eMail (Ausgang)"

    explicit PfcBuilder(const std::string& rootName = "Personal Filing Cabinet");

    PfcBuilder& setFileStamp(std::string stamp);
    PfcBuilder& setTableEnd(PfcTableEnd end);
    // Bytes written after the index table (a client leaves room there, or puts other data).
    PfcBuilder& setBytesAfterTable(std::string bytes);
    // Folder records without the folder bit, with the header bytes of a mail item: the records
    // of writers that tell folders by their type alone.
    PfcBuilder& withoutFolderBits();

    // A folder linked at the end of parent's chain (parent may be any folder or item).
    PfcRef addFolder(PfcRef parent, const std::string& name, std::uint8_t type = kFolderType);
    // A FlashMail folder at its fixed entry (7 or 8); ordinary records never take those.
    PfcRef addFlashMailFolder(PfcRef parent, PfcFlashMail which, const std::string& name);
    // The summary record, linked at the end of folder's chain, then the content record.
    PfcRef addMail(PfcRef folder, const PfcMail& mail);
    // A mail item of the standard shape: one text block.
    PfcRef addMail(PfcRef folder, const std::string& from, const std::string& to, const std::string& subject,
                   const std::string& body, std::uint8_t status = '%');
    // Entries that hold 0 (free), for the writer to claim.
    PfcBuilder& addFreeEntries(std::size_t count);

    // Where things are, for tests that check readers against the builder.
    std::uint32_t offsetOf(PfcRef ref) const { return entries_.at(ref); }
    std::uint32_t keyOf(PfcRef ref) const { return offsetOf(ref) + 1; }
    PfcRef contentOf(PfcRef summary) const { return contentOf_.at(summary); }
    // P: the table follows the records, so this holds once every record has been added.
    std::uint32_t indexTableOffset() const;
    std::uint64_t entryOffset(PfcRef ref) const {
        return std::uint64_t{indexTableOffset()} + 12 + 4ull * ref;
    }
    // The offset just past the table's last entry (the closing entry included), where the
    // bytes after the table start.
    std::uint64_t tableEnd() const;

    std::string build() const;
    void write(const std::filesystem::path& path) const;

private:
    PfcRef nextEntry();
    void makeRoom(PfcRef ref);
    PfcRef placeRecord(PfcRef ref, PfcRef parent, const std::vector<std::uint8_t>& record);
    void link(PfcRef parent, PfcRef child);
    std::vector<std::uint8_t> folderRecord(const std::string& name, std::uint8_t type, bool system) const;

    std::string stamp_;
    PfcTableEnd tableEnd_ = PfcTableEnd::StoredLength;
    std::string afterTable_;
    bool folderBits_ = true;
    std::vector<std::uint8_t> records_;   // every record, from kRecordsStart on
    std::vector<std::uint32_t> entries_;  // record offset by entry number; 0 = free
    std::vector<PfcRef> lastChild_;       // by entry number
    std::vector<PfcRef> contentOf_;       // by entry number of a summary record
    PfcRef nextFree_ = 2;
};

}  // namespace qb::samples
