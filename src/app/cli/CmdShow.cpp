// quillbay-cli show: one message rendered as the viewer and the transfer see it.
#include <cstdint>
#include <string>

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "aolstore/format/ReadMark.h"
#include "app/cli/AolSession.h"
#include "app/cli/InstallationCheck.h"
#include "app/cli/Json.h"
#include "app/cli/MessageFacts.h"
#include "platform/Cp1252.h"

namespace qb::cli {

namespace {

// The number a KEY argument holds: decimal digits, leading spaces allowed, as the lists carry
// keys. Large values saturate; they name no record of any file.
std::uint64_t keyNumber(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos || text.find_first_not_of("0123456789", start) != std::string::npos)
        throw UsageError{"KEY must be a message key, as `messages` lists them: " + text};
    std::uint64_t value = 0;
    for (std::size_t i = start; i < text.size() && value < (1ull << 40); ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return value;
}

// The key of a mail item, or Failure saying what the key names instead: nothing, a folder, an
// item that is no readable mail. The renderer's "Unable to read this object" is the viewer's
// answer; a command says why.
std::uint32_t requireMessageKey(const AolSession& session, std::uint64_t key) {
    const pfc::PfcBytes& bytes = session.bytes();
    const std::string where = " of the mail store " + session.path().string();
    if (key == 0 || key > bytes.size() || key > pfc::kOffsetLimit)
        throw Failure("key " + std::to_string(key) + " lies outside the mail store " +
                      session.path().string() + " (" + std::to_string(bytes.size()) + " bytes)");
    const auto messageKey = static_cast<std::uint32_t>(key);
    const std::uint32_t offset = pfc::offsetOfKey(messageKey);
    if (!bytes.has(offset, pfc::kSummaryRecordSize) || !bytes.startsWith(offset, pfc::kRecordSignature))
        throw Failure("no record starts at key " + std::to_string(key) + where +
                      " (message keys are listed by quillbay-cli messages)");
    const std::uint8_t type = pfc::recordType(bytes, offset);
    if (!pfc::isItemType(type))
        throw Failure("key " + std::to_string(key) + " is the folder " +
                      nameInQuotes(pfc::recordText(bytes, offset)) + where + ", not a message");
    const std::uint8_t status = pfc::recordStatus(bytes, offset);
    if (!pfc::isMailStatus(status))
        throw Failure("key " + std::to_string(key) + " is an item whose status code " +
                      std::to_string(status) + " marks no readable mail" + where);
    return messageKey;
}

int runShow(Invocation& inv) {
    const bool mark = inv.has("--mark");
    const std::uint64_t key = keyNumber(inv.operands[0]);
    const bool json = inv.json();
    const auto session = AolSession::open(inv);
    const std::uint32_t messageKey = requireMessageKey(*session, key);
    const pfc::RenderedMessage message = pfc::renderMessage(session->bytes(), session->index(), messageKey);
    if (mark && message.whole()) {
        const DirectoryLock lock = lockDirectoryOf(session->path(), "the mail store");
        BinaryFile file = openForWriting(session->path(), "the mail store", kMailStoreLimit);
        // The key was checked on the bytes read before the lock; a store cut short or changed
        // since then may have no mail there to mark.
        if (!pfc::markItemRead(file, messageKey))
            throw Failure("the mail store " + session->path().string() +
                          " was changed by another program; the message was not marked read");
        file.flush();
    }
    if (json) {
        // The facts as the file is now, marked or not.
        const BinaryFile now = openForReading(session->path(), "the mail store", {}, kMailStoreLimit);
        std::string shown;
        JsonWriter facts(shown);
        facts.beginObject();
        writeMessageMembers(facts, readMessageFacts(pfc::PfcBytes::of(now), session->index(), messageKey));
        std::string title = message.titleLine.value_or("");
        if (title.ends_with("\r\n")) title.resize(title.size() - 2);
        // The renderer's text is UTF-8 already.
        facts.key("title").value(title).key("text");
        if (message.titleLine)
            facts.value(withLfLineEnds(message.text));
        else
            facts.null();
        facts.endObject();
        *inv.out << shown << '\n';
    } else if (message.titleLine) {
        // What rendered before any damage is shown; a message that is not whole was not marked.
        inv.printUtf8Text(message.text);
    }
    if (message.damage) throw Failure(mailStoreDamage(*message.damage));
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "show",
    .operands = {"KEY"},
    .options = withFormatOptions({{.name = "--mark", .help = "mark the message read in the mail store"}}),
    .summary = "print a message as the viewer shows it and the transfer carries it",
    .description = "KEY is a message key as messages lists them. The text starts with the "
                   "subject line and the From, To and Cc lines; an attachment is a line of its own.\n"
                   "With --format json the message's facts come in full beside the text: the "
                   "header fields, the date as the store holds it, the status, the attached files.",
    .run = runShow,
}};

}  // namespace

}  // namespace qb::cli
