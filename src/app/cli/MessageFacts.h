#pragma once
// What a script wants to know of a mail item, in full: the header fields as the content record
// holds them (the listing line cuts the sender to 10 characters and has no year), the status
// as a word, the attached files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"
#include "app/cli/Json.h"

namespace qb::cli {

struct AttachedFile {
    std::string name;  // cp1252
    long long size = 0;
};

struct MessageFacts {
    std::uint32_t key = 0;
    std::uint8_t status = 0;  // the mail status code
    // cp1252, as stored; empty when the record holds none.
    std::string line, date, from, to, cc, subject;
    std::vector<AttachedFile> attachments;
    // What could not be read; the fields above are those read before it.
    std::optional<pfc::PfcError> damage;
};

// The facts of the item whose summary record has the key. Never writes.
MessageFacts readMessageFacts(const pfc::PfcBytes& file, const pfc::PfcIndex& index, std::uint32_t key);

// "unread", "read", "unsent", "sent" (the other pair, Q and R, reads as unread and read), or
// "not mail" for a code of none of the pairs.
std::string statusWord(std::uint8_t status);

// The members key, status, read, statusCode, date, from, to, cc, subject, attachments; and
// damage when something could not be read: written into the object open in json.
void writeMessageMembers(JsonWriter& json, const MessageFacts& facts);

}  // namespace qb::cli
