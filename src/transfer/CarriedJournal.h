#pragma once
// The messages an incoming step has carried into the memo file but not yet marked read. They
// are marked only once the new memo file has replaced the old one, so a run stopped between the
// two (killed, the machine off) would leave them unread for the next run to carry again. Before
// the new memo file takes its place, the step writes down which messages it holds and which
// file holds them (device, inode and, where the file system keeps it, the time the file was
// made); the next run, finding the note, marks them read when that
// file is the memo file now (the rename happened) and forgets the note otherwise.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aolstore/format/ReadMark.h"
#include "platform/BinaryFile.h"

namespace qb {

struct CarriedMessages {
    std::uint64_t device = 0;  // the new memo file that holds their memos
    std::uint64_t inode = 0;
    std::int64_t bornNs = 0;                // 0 where the file system keeps no birth time
    std::string store;                      // the mail store the messages are in
    std::vector<pfc::UnreadMail> messages;  // to be marked read while each is still the one noted
    bool operator==(const CarriedMessages&) const = default;
};

// Temp2.jnl beside the memo file.
std::filesystem::path carriedJournalPath(const std::filesystem::path& memoFile);

// Writes the note, flushed and its name made durable, under a name cleared as the scratch file's
// is (a leftover of ours goes, anything else is refused). Throws FileError.
void writeCarriedJournal(const std::filesystem::path& path, const CarriedMessages& carried);

// The bytes of a note of ours (this one, or the note of the letters sent), bounded; nothing when
// there is none or it cannot be read, and then problem, when given, is told why (but for a note
// that is not there).
std::optional<std::string> readNoteText(const std::filesystem::path& path, std::string* problem);

// Removes the note (a leftover of ours; anything else standing there is refused as
// clearFixedName does) and makes the removal durable; with no note there, does nothing. Throws
// FileError.
void removeCarriedJournal(const std::filesystem::path& path);

// The note, or nothing when there is none or it does not read whole (a run killed while it
// wrote it had not yet replaced the memo file). problem, when given, is told why a note that is
// there was not taken.
std::optional<CarriedMessages> readCarriedJournal(const std::filesystem::path& path,
                                                  std::string* problem = nullptr);

// True when the file that path names (through a symbolic link) is the one the note names.
bool holdsCarried(const std::filesystem::path& memoFile, const CarriedMessages& carried);

}  // namespace qb
