#pragma once
// The two pieces that the Setup dialog and the AOL user search share: the directory of a file
// chosen in a file dialog, and the screen names an AOL directory holds.

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The directory part of a chosen file, with its last separator, its ASCII letters in lower
// case ("" when the path has no separator).
std::string directoryOfChosenFile(std::string_view path);

// The names of the ordinary files in aolDir + "organize/" (one per screen name), in listing
// order and lower case; a missing organize folder gives none.
std::vector<std::string> aolScreenNames(const std::string& aolDir);

}  // namespace qb
