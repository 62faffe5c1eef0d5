#pragma once
// The memo index (List7) and the OutBox lists (List3 keys, List4 titles), and what is done
// with them: fetching an OutBox memo and purging the InBox category.

#include <cstddef>
#include <vector>

namespace qb {
struct Hub;
}

namespace qb::pilot {

// List7 = the memo keys of the live records of the current memo file, in file order, walked
// from the layout of the file as it is now. Empty when the file is missing or unusable.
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

// The OutBox memos at these indexes of List3 marked as sent, in one open of the memo file, as
// readOutboxMemo marks them while SendingOutgoing is set (DeleteSentOption, MoveSentOption);
// the file is flushed. A key that no longer starts a record of its category is skipped.
// Returns how many were marked; throws FileError when the file cannot take the writes.
[[nodiscard]] std::size_t markOutboxMemosSent(Hub& hub, const std::vector<std::size_t>& entries);

// Marks every memo of List7 in the InBox category (Combo1) deleted and flushes the file.
// Throws FileError when the memo file cannot take a write (see OpenMemoFile::openForWriting);
// nothing is then written.
void purgeCategory(Hub& hub);

}  // namespace qb::pilot
