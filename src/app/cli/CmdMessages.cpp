// quillbay-cli messages: the mail items of one folder of the tree, optionally with those of
// its subfolders, as the folder view lists them.
#include <cstdint>
#include <optional>
#include <string>

#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageKey.h"
#include "app/cli/AolSession.h"
#include "app/cli/InstallationCheck.h"
#include "app/cli/Json.h"
#include "app/cli/MessageFacts.h"
#include "platform/Cp1252.h"

namespace qb::cli {

namespace {

int runMessages(Invocation& inv) {
    const bool json = inv.json();
    const auto session = AolSession::open(inv, AolSession::Bytes::Mapped);
    // Every folder's messages come from the walk that finds the folders; a folder chosen alone
    // is walked once more, by itself.
    const bool everyFolder = inv.operands.empty();
    pfc::FolderOutline outline;
    if (everyFolder)
        outline = session->readFolderOutline();
    else
        outline.tree = session->readFolderTree();
    const pfc::FolderTree& tree = outline.tree;
    bool damaged = false;
    // The lines, or the messages in JSON, go out a folder at a time rather than one by one.
    std::string lines;
    JsonWriter messages(lines);
    if (json) messages.beginArray();
    for (const std::size_t i : session->chosenFolders(tree, inv)) {
        const auto emit = [&](const pfc::ListedLine& item) {
            if (!json) {
                lines.append(pfc::keyText(item.key))
                    .append(1, '\t')
                    .append(1, static_cast<char>(item.status));
                lines.append(1, '\t').append(item.line).append(1, '\n');
                return;
            }
            // In full, from the content record: what the listing line cuts or leaves out.
            const MessageFacts facts = readMessageFacts(session->bytes(), session->index(), item.key);
            messages.beginObject();
            writeMessageMembers(messages, facts);
            messages.key("folder").value(static_cast<long long>(i)).key("line").text(item.line).endObject();
            if (facts.damage) {
                inv.report(mailStoreDamage(*facts.damage) + " (message " + pfc::keyText(item.key) + ")");
                damaged = true;
            }
        };
        std::optional<pfc::PfcError> chainDamage;
        if (everyFolder) {
            pfc::forEachListed(session->bytes(), outline.chains[i].mail, emit);
            chainDamage = outline.chains[i].damage;
        } else {
            const pfc::FolderListing listing =
                pfc::listFolderItems(session->bytes(), session->index(), tree.folderTable[i]);
            for (const pfc::ListedItem& item : listing.items) emit({item.line, item.key, item.status});
            chainDamage = listing.damage;
        }
        if (json)
            *inv.out << lines;  // UTF-8 already
        else
            inv.print(lines);
        lines.clear();
        if (chainDamage) {
            inv.report(mailStoreDamage(*chainDamage) + " (in folder " + std::to_string(i) + ", " +
                       cp1252ToUtf8(tree.entries[i].name) + ")");
            damaged = true;
        }
    }
    if (json) {
        messages.endArray();
        *inv.out << lines << '\n';
    }
    session->requireReadWhole();
    return damaged ? kExitFailure : kExitOk;
}

const CommandRegistration registration{{
    .name = "messages",
    .operands = {"[FOLDER]"},
    .options = withFormatOptions(
        {{.name = "--subfolders", .help = "also the messages of the folder's subfolders, at every depth"}}),
    .summary = "list a folder's messages: KEY, STATUS and listing LINE",
    .description = "FOLDER is a folder's INDEX as folders lists them, or its name; without it, every "
                   "folder's messages in outline order. STATUS is the mail status "
                   "code: % unread, & read, # unsent, $ sent (Q and R for the other unread and read "
                   "pair). KEY is what show and transfer --keys take.\n"
                   "With --format json each message comes in full: the whole sender, subject and "
                   "recipients, the date as the store holds it, the status as a word and its code, "
                   "the attached files.",
    .run = runMessages,
}};

}  // namespace

}  // namespace qb::cli
