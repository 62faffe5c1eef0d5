#pragma once
// Mail stores the tests share, made with the builder, and a way to read a whole store back as
// one text so that two states of a file can be compared.

#include <cstdint>
#include <string>

#include "aolstore/format/PfcBytes.h"
#include "samples/PfcBuilder.h"

namespace qb::pfc::test {

inline PfcBytes bytesOf(const std::string& file) {
    return PfcBytes({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}, "test.pfc");
}

// The refs of the standard store.
struct StandardStore {
    samples::PfcBuilder builder;
    samples::PfcRef mail = 0, saved = 0, work = 0, empty = 0, incoming = 0, outgoing = 0;
    samples::PfcRef hi = 0, sent = 0, unsent = 0;
};

// Root; "Mail" (2) holding "Hi" from Alice to Bob and the sub-folder "Saved" (with "Work");
// "Empty"; the FlashMail folders (7, 8) with one sent and one unsent message in Outgoing; and
// four free entries.
StandardStore standardStore(const char* outgoingName = samples::PfcBuilder::kOutgoingEnglish);

// The tree, every folder's listing, every listed item rendered (never marking), and the
// Outgoing FlashMail collection, as text.
std::string readWholeStore(const std::string& file);

}  // namespace qb::pfc::test
