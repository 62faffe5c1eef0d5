#pragma once
// Walks one folder chain: the record at a given offset and its following siblings, until a
// reference of 0. A bad reference, a loop or a record cut short ends the walk; the problem is
// returned and what was visited before it stands.

#include <cstdint>
#include <functional>
#include <optional>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"

namespace qb::pfc {

// visit(recordOffset, entryRef) is called for each record; entryRef is 0 for the first record
// when the walk starts at a position rather than at a reference. Behind a reference the
// index's links stand for the record's own (see PfcIndex).
std::optional<PfcError> walkChain(const PfcBytes& file, const PfcIndex& index, std::uint32_t firstRecord,
                                  std::uint32_t firstRef,
                                  const std::function<void(std::uint32_t, std::uint32_t)>& visit);

}  // namespace qb::pfc
