/*
 * Collects what one stored message says about itself and turns it into JSON. readMessageFacts goes
 * from the key to the summary record, from there to the content record, and fills the facts in
 * that order; messageJson then writes them out, with statusWord naming the status. A PfcError on
 * the way is noted in the facts and not passed on.
 */
#include "app/cli/MessageFacts.h"

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::cli {

// Facts read before an error stay filled and the later ones keep their defaults, so a damaged
// message still gives a partial result.
MessageFacts readMessageFacts(const pfc::PfcBytes& file, const pfc::PfcIndex& index, std::uint32_t key) {
    MessageFacts facts;
    facts.key = key;
    const std::uint32_t summary = pfc::offsetOfKey(key);
    try {
        facts.status = pfc::recordStatus(file, summary);
        facts.line = pfc::recordText(file, summary);
        const auto content = index.recordOffset(pfc::contentReference(file, summary));
        if (!content)
            file.fail(pfc::PfcFault::BadReference, summary + pfc::kContentRefOffset,
                      "the content reference names no record");
        // The date is the header block's first text: its length at 43, the text after it.
        const std::uint64_t dateAt = std::uint64_t{*content} + pfc::kDateLengthOffset;
        // Read before the content walk, so the date is kept even if the walk throws. dateAt has 64
        // bits, so adding to a high offset cannot wrap round.
        facts.date = file.chars(dateAt + 4, file.u24(dateAt, "the date length"), "the date");
        const pfc::ContentFields fields = pfc::walkContentRecord(file, *content);
        facts.from = fields.from;
        facts.to = fields.to;
        facts.cc = fields.cc;
        facts.subject = fields.subject;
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

// The unsent and sent codes are matched first; the broader unread and read tests see only the
// others.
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

Json messageJson(const MessageFacts& facts) {
    Json attachments = Json::array();
    for (const AttachedFile& file : facts.attachments)
        attachments.push(Json::object().set("name", textOf(file.name)).set("size", file.size));
    Json json = Json::object();
    json.set("key", facts.key)
        .set("status", statusWord(facts.status))
        .set("read", pfc::isReadStatus(facts.status))
        .set("statusCode", textOf(std::string(1, static_cast<char>(facts.status))))
        .set("date", textOf(facts.date))
        .set("from", textOf(facts.from))
        .set("to", textOf(facts.to))
        .set("cc", textOf(facts.cc))
        .set("subject", textOf(facts.subject))
        .set("attachments", std::move(attachments));
    // The member exists only for a damaged message, so a script can test for its presence.
    if (facts.damage) json.set("damage", facts.damage->what());
    return json;
}

}  // namespace qb::cli
