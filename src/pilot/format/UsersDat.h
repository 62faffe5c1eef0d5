#pragma once
// The user list of the Pilot Desktop's users.dat: the first entry at fixed offsets, every
// further one after a user marker 00 01 80. Everything else in the file is stepped over.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pilot/format/ByteView.h"

namespace qb::pilot {

inline constexpr std::string_view kUserMarker{"\x00\x01\x80", 3};
inline constexpr std::uint64_t kFirstUserNameOffset = 17;

struct PilotUser {
    std::string name;
    std::string directory;  // as stored; check isPlainDirectoryName before building a path
};

struct UsersDatList {
    std::vector<PilotUser> users;
    // True when an entry ran past the end of the file (or the file is empty): the list holds
    // the entries read before it, and the caller makes no selection.
    bool truncated = false;
};

// Reads as many users as byte 0 announces (0 counts as 1). A missing further marker ends the
// list quietly; an entry cut short by the end of the file ends it with truncated set.
UsersDatList parseUsersDat(ByteView data);

// True for a name that can stand for one directory below the Pilot Desktop directory: not
// empty, not "." or "..", and without a path separator (/ or \) or a NUL byte.
bool isPlainDirectoryName(std::string_view name);

}  // namespace qb::pilot
