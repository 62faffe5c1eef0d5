#pragma once
// Before a run does anything it cannot take back on the AOL side (marking messages read,
// writing outgoing mail), it makes sure the memo file will take its part of the work.

namespace qb {

struct Hub;

// The current Pilot user's memo file exists, can be opened for writing with other writers
// kept out, and is a memo file of that user. Throws FileError (NotFound when no memo file can
// be named) or the format's error for a file of another user or a damaged header.
void checkMemoFileWritable(const Hub& hub);

}  // namespace qb
