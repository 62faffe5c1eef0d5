#pragma once
// Before a run does anything it cannot take back on the AOL side (marking messages read,
// writing outgoing mail), it makes sure the memo file will take its part of the work.

namespace qb {

struct Hub;

// The current Pilot user's memo file exists, can be opened for writing with other writers
// kept out, is a memo file of that user and its records are sound. Throws FileError (NotFound
// when no memo file can be named) or the format's error for a file of another user or a
// damaged file.
void checkMemoFileWritable(const Hub& hub);
// The current Pilot user's memo file exists, can be read and has that user's header. Throws
// as checkMemoFileWritable does.
void checkMemoFileReadable(const Hub& hub);

}  // namespace qb
