#pragma once
// J-Pilot's next_id file, beside the databases: the last id it handed to a record made on the
// desktop. It writes the line "version2", then the id in decimal on a line of its own; files of
// its first versions hold the id as 4 bytes in the machine's order instead (little-endian on
// the PCs it ran on).

#include <cstdint>
#include <optional>
#include <string>

#include "pilot/format/ByteView.h"

namespace qb::pilot {

// The id the file holds; nothing when it holds neither form.
std::optional<std::uint32_t> readJPilotNextId(ByteView data);
// The file as J-Pilot writes it.
std::string encodeJPilotNextId(std::uint32_t lastHandedOut);

}  // namespace qb::pilot
