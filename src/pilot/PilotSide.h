#pragma once
// The Pilot side of an installation, whichever program keeps the hand-held's memos on this
// computer: the Pilot Desktop (users.dat and a memopad.dat for each user) or J-Pilot (its copy
// of the hand-held's memo database and the file of the changes made on the desktop since the
// last sync). The Pilot directory setting chooses: a directory holding J-Pilot's memo database
// (MemoDB.pdb or MemosDB-PMem.pdb) is J-Pilot's, any other the Pilot Desktop's.
//
// Every operation works on the current settings and selection of the main window, and fills
// the lists the windows show (Combo2 and List5 the users, List7 the memo index, List3 and List4
// the OutBox, Text7 the memo read), so that the run, the commands and the windows do the same
// whichever kind it is. A run works from values instead: the memos read once (MemoReading), the
// OutBox memos it sends, the keys it marks sent.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BinaryFile.h"

namespace qb {
struct Hub;
class FileError;
}  // namespace qb

namespace qb::pilot {

enum class PilotKind { Desktop, JPilot };

// One live memo of the current user, as the commands show it.
struct PilotMemo {
    std::string key;  // as the memo index and the OutBox list hold it
    unsigned category = 0;
    std::string status;  // "unchanged", "added", "changed" (or "status N" for another value)
    std::string text;    // in the hand-held's character set, code page 1252
};

// An OutBox memo as a run sends it: read once, with the list it stands in.
struct OutboxMemo {
    std::string key;    // as the memo index and the OutBox list hold it
    std::string title;  // what the OutBox title list shows
    std::string text;   // the memo's text (code page 1252); empty when its record is not sound
};

// The current user's memos as they were read at one moment, for the steps of a run to work from:
// the memo index, the category names and the OutBox all come from the same bytes.
class MemoReading {
public:
    virtual ~MemoReading() = default;
    // The keys of the live memos, in file order.
    virtual std::vector<std::string> index() const = 0;
    // The category names, category k at k - 1; nothing when the memos are no usable memo store.
    virtual std::optional<std::vector<std::string>> categoryNames() const = 0;
    // The memos of the category among those of index (none for a category below 0), in order.
    virtual std::vector<OutboxMemo> outbox(const std::vector<std::string>& index, int category) const = 0;
};

// The new memos of one incoming step, gathered, then made part of the memo store in one go.
class NewMemos {
public:
    virtual ~NewMemos() = default;
    // One memo's text (code page 1252, CR LF line breaks as the run renders it).
    virtual void add(std::string_view text) = 0;
    virtual std::uint32_t count() const = 0;
    // Every memo is written out; nothing of them is visible yet. Throws FileError.
    virtual void finish() = 0;
    // The memos take their place in one rename. beforeCommit is told the identity of the
    // complete, synced file that will hold them just before it does (see mergeMemoFile). Throws
    // FileError; the store is then as it was.
    virtual void commit(const std::function<void(const BinaryFile::Identity&)>& beforeCommit) = 0;
};

class PilotSide {
public:
    virtual ~PilotSide() = default;
    virtual PilotKind kind() const = 0;

    // Combo2 and List5 rebuilt, then entry 0 and the stored PilotUserIndex selected (each
    // selection runs Combo2's click); the HotSync switch (Label26) enabled only where it applies.
    virtual void loadUsers(Hub& hub) const = 0;
    // The category names of the current user's memos, category k at k - 1; nothing when the
    // memos cannot be read.
    std::optional<std::vector<std::string>> categoryNames(const Hub& hub) const;
    // The file the notes of a run lie beside and whose identity they record, and whose
    // directory the installation lock holds; nothing when no user's memos can be named.
    virtual std::optional<std::filesystem::path> memoFilePath(const Hub& hub) const = 0;
    // Why memoFilePath names nothing.
    virtual FileError noMemoFileNamed(const Hub& hub) const = 0;
    // What the user must end before a run may write (J-Pilot running or syncing), or nothing.
    virtual std::optional<std::string> busyWith(const Hub& hub) const = 0;

    // The live memos of the current user, in file order. Throws FileError when they cannot be read.
    virtual std::vector<PilotMemo> memos(const Hub& hub) const = 0;
    // The memos as they are now, read once. For the Pilot Desktop, a user with no memo file, or
    // one that is no usable memo file, reads as no memos (the steps name what is missing).
    // Throws FileError when they are there and cannot be read.
    virtual std::unique_ptr<MemoReading> readMemos(const Hub& hub) const = 0;
    // List7 = the keys of the live memos (empty when they cannot be read).
    void readMemoIndex(Hub& hub) const;
    // List3 = the keys of List7 in the OutBox category (Combo3), List4 = their titles (empty when
    // the memos cannot be read).
    void buildOutboxList(Hub& hub) const;
    // List4's click: the memo of List3 at List4's index into Text7, and while SendingOutgoing
    // is set the memo marked sent.
    virtual void readOutboxMemo(Hub& hub) const = 0;
    // The memos with these keys marked sent as DeleteSentOption and MoveSentOption say (the move,
    // into category sentMail, wins when both are on; no move for a sentMail below 0), in one
    // write of the memo store; a key that no longer names a memo of its category is skipped.
    // Returns how many. Throws FileError.
    [[nodiscard]] virtual std::size_t markOutboxMemosSent(Hub& hub, const std::vector<std::string>& keys,
                                                          int sentMail) const = 0;
    // Every memo of the category marked deleted (nothing for a category below 0); index is the
    // memo index the caller read (the Pilot Desktop marks those of its keys in the category).
    // Throws FileError.
    virtual void purgeCategory(Hub& hub, int category, const std::vector<std::string>& index) const = 0;
    // Throws FileError saying why the memos cannot take a write, or cannot be read.
    virtual void checkWritable(const Hub& hub) const = 0;
    virtual void checkReadable(const Hub& hub) const = 0;
    // The writer of an incoming step's memos in the category. Throws FileError.
    virtual std::unique_ptr<NewMemos> newMemos(Hub& hub, std::uint8_t category) const = 0;
};

// The memo index as List7 shows it.
void showMemoIndex(Hub& hub, const std::vector<std::string>& keys);
// The OutBox as List3 (keys) and List4 (titles) show it.
void showOutboxList(Hub& hub, const std::vector<OutboxMemo>& outbox);
// The memo index and the OutBox memos of the category, both of one reading, shown as above;
// returns those OutBox memos.
std::vector<OutboxMemo> showMemos(Hub& hub, const MemoReading& memos, int outboxCategory);

// The side the Pilot directory setting names now.
const PilotSide& pilotSide(const Hub& hub);
// True when dir holds J-Pilot's memo database.
bool isJPilotDirectory(const std::filesystem::path& dir);

inline constexpr std::string_view kHotSyncJPilotTip =
    "J-Pilot has no Memo Pad conduit setting to switch: its next sync carries the memos Quillbay "
    "wrote.";

}  // namespace qb::pilot
