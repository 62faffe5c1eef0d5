#pragma once
// The incoming step reports a failure by number, as users of the program know it: the number
// the original platform gives the failure, and a short text for the common ones.

#include <exception>
#include <string>

#include "platform/FileError.h"

namespace qb {

// 53 file not found, 52 bad file name, 58 file already exists, 61 disk full, 70 permission denied, 75
// path/file access error (a file shorter than its contents say), 76 path not found, 57 device I/O error.
int transferErrorNumber(FileErrorKind kind);
// A FileError by its kind; any other failure counts as a device I/O error.
int transferErrorNumber(const std::exception& error);

// "Error " + number, then " : Bad file name" (52, 64) or " : File not found" (53); for any
// other number "PARTIE1 =0" follows directly when nothing had been done yet.
std::string transferErrorMessage(int number, bool nothingDoneYet);

// What mends the failure, for the user of the windows: by the kind of failure and the file it
// met (the memo file, the mail store, the Pilot users, another); empty when nothing can be said.
std::string failureAdvice(const std::exception& error);

}  // namespace qb
