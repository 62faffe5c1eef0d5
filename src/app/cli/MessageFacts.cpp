/*
 * Gathers what is known of one mail item and writes it as JSON members. Reading goes from the
 * summary record, which gives status and listing line, through its content reference to the
 * content record, which gives the header fields and attachments. Damage on the way is kept in the
 * result beside the fields already read, so the caller gets partial facts instead of an exception.
 */
#include "app/cli/MessageFacts.h"

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::cli {

// The fields are filled in the order they are read, so a PfcError leaves the earlier ones set and
// the later ones at their defaults.
MessageFacts readMessageFacts(const pfc::PfcBytes& file, const pfc::PfcIndex& index, std::uint32_t key) {
    MessageFacts facts;
    facts.key = key;
    const std::uint32_t summary = pfc::offsetOfKey(key);
    try {
        facts.status = pfc::recordStatus(file, summary);
        facts.line = pfc::recordText(file, summary);
        // The call to fail has to leave by throwing, since content is dereferenced right after it.
        const auto content = index.recordOffset(pfc::contentReference(file, summary));
        if (!content)
            file.fail(pfc::PfcFault::BadReference, summary + pfc::kContentRefOffset,
                      "the content reference names no record");
        // The date is the header block's first text: its length at 43, the text after it.
        const std::uint64_t dateAt = std::uint64_t{*content} + pfc::kDateLengthOffset;
        // The date is read before the walk so that it is kept even when the walk throws. Its
        // length is a 24-bit number, but the text starts four bytes after it: length at 43, text
        // at 47.
        facts.date = file.chars(dateAt + 4, file.u24(dateAt, "the date length"), "the date");
        const pfc::ContentFields fields = pfc::walkContentRecord(file, *content);
        facts.from = fields.from;
        facts.to = fields.to;
        facts.cc = fields.cc;
        facts.subject = fields.subject;
        // The walk can also report damage without throwing; the blocks it returned are still
        // searched for attachments.
        facts.damage = fields.damage;
        for (const pfc::BodyBlock& block : fields.blocks) {
            if (pfc::blockRole(block.kind) != pfc::BlockRole::Attachment) continue;
            const pfc::AttachmentInfo a = pfc::readAttachment(file, block);
            facts.attachments.push_back({std::string(a.name), a.size});
        }
    } catch (const pfc::PfcError& e) {
        pfc::noteDamage(facts.damage, e);
    }
    return facts;
}

std::string statusWord(std::uint8_t status) {
    switch (status) {
        case pfc::kStatusUnsent: return "unsent";
        case pfc::kStatusSent: return "sent";
        default:
            if (pfc::isUnreadStatus(status)) return "unread";
            if (pfc::isReadStatus(status)) return "read";
            return "not mail";
    }
}

void writeMessageMembers(JsonWriter& json, const MessageFacts& facts) {
    json.key("key").value(static_cast<long long>(facts.key));
    json.key("status").value(statusWord(facts.status));
    json.key("read").value(pfc::isReadStatus(facts.status));
    // The raw status byte goes out as a text of exactly one character; the explicit length keeps a
    // zero byte from making it empty. Stored cp1252 fields go through text, the program's own
    // words through value.
    json.key("statusCode").text(std::string_view(reinterpret_cast<const char*>(&facts.status), 1));
    json.key("date").text(facts.date);
    json.key("from").text(facts.from);
    json.key("to").text(facts.to);
    json.key("cc").text(facts.cc);
    json.key("subject").text(facts.subject);
    json.key("attachments").beginArray();
    for (const AttachedFile& file : facts.attachments)
        json.beginObject().key("name").text(file.name).key("size").value(file.size).endObject();
    json.endArray();
    if (facts.damage) json.key("damage").value(std::string_view(facts.damage->what()));
}

}  // namespace qb::cli
