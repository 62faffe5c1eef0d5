#pragma once
// The memo index (List7) and the OutBox lists (List3 keys, List4 titles) of the Pilot Desktop's
// memo file, and what is done with them: reading an OutBox memo, marking memos sent and purging
// the InBox category.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qb {
struct Hub;
}

namespace qb::pilot {

class MemoReading;

// The current user's memo file read once (see PilotSide::readMemos): the keys of its live
// records in file order, its category names and the OutBox, walked from its layout. No memos
// when no memo file is named, none is there or it is no usable memo file; throws FileError when
// it is there and cannot be read.
std::unique_ptr<MemoReading> readDesktopMemos(const Hub& hub);

// List7 = the memo keys of the live records of the current memo file, in file order. Empty when
// the file is missing or unusable.
void readMemoIndex(Hub& hub);

// List3 = the keys of List7 in the OutBox category (Combo3), List4 = their titles.
void buildOutboxList(Hub& hub);

// The memo of List3 at List4's index into Text7, and nothing written. A key that no longer
// starts a record of its category in the file as it is now is not read (Text7 is emptied).
void fetchOutboxMemo(Hub& hub);

// List4's click: the memo of List3 at List4's index into Text7. While SendingOutgoing is set,
// DeleteSentOption marks it deleted and MoveSentOption gives it status changed and the
// SentMail category (Combo4). A key that no longer starts a record of its category in the
// file as it is now is neither read nor written (Text7 is emptied).
void readOutboxMemo(Hub& hub);

// The OutBox memos with these keys marked as sent, in one open of the memo file, as
// readOutboxMemo marks them while SendingOutgoing is set (DeleteSentOption, MoveSentOption);
// the file is flushed. A key that no longer starts a record of its category is skipped.
// Returns how many were marked; throws FileError when the file cannot take the writes.
// sentMail is the category a move takes them to.
[[nodiscard]] std::size_t markOutboxMemosSent(Hub& hub, const std::vector<std::string>& keys, int sentMail);

// Marks every memo of index in the category deleted and flushes the file (nothing for a
// category below 0); without them, those of List7 in the InBox category (Combo1). Throws
// FileError when the memo file cannot take a write (see OpenMemoFile::openForWriting); nothing
// is then written.
void purgeCategory(Hub& hub);
void purgeCategory(Hub& hub, int category, const std::vector<std::string>& index);

}  // namespace qb::pilot
