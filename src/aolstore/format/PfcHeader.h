#pragma once
// The two fields of the file header that the program uses, and the root folder's name.

#include <cstdint>
#include <string>

#include "aolstore/format/PfcBytes.h"

namespace qb::pfc {

// P: the offset of the index table (the low 24 bits of the field at 16).
std::uint32_t indexTableOffset(const PfcBytes& file);
// The text at 4158, up to its first NUL within 80 bytes; copied into every message written.
std::string fileStamp(const PfcBytes& file);
// The name of the root folder (entry 1), read straight from the index table.
std::string rootFolderName(const PfcBytes& file);

}  // namespace qb::pfc
