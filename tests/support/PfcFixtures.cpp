/*
 * Builds a small mail store and flattens any store into one text through the format code. Reading
 * starts with an index scan, which the folder tree, the listings, the renderer and the Outgoing
 * collection all use. Two states of a file can then be compared as plain strings.
 */
#include "support/PfcFixtures.h"

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcIndex.h"

namespace qb::pfc::test {

using samples::PfcBuilder;
using samples::PfcFlashMail;

StandardStore standardStore(const char* outgoingName) {
    StandardStore s;
    auto& b = s.builder;
    b.setFileStamp("AOL 3.0 stamp");
    s.mail = b.addFolder(PfcBuilder::kRoot, "Mail");
    // The escape \x7F ends at the L, which is no hex digit. A second line starting with a digit or
    // a letter from A to F would be swallowed by the escape.
    s.hi = b.addMail(s.mail, "Alice", "Bob", "Hi", "Line one\x7FLine two");
    s.saved = b.addFolder(s.mail, "Saved");
    s.work = b.addFolder(s.saved, "Work");
    s.empty = b.addFolder(PfcBuilder::kRoot, "Empty");
    s.incoming =
        b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Incoming, PfcBuilder::kIncomingEnglish);
    s.outgoing = b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, outgoingName);
    s.sent = b.addMail(s.outgoing, "", "Carol", "Done", "sent already", '$');
    s.unsent = b.addMail(s.outgoing, "", "Dave", "Pending", "not yet", '#');
    b.addFreeEntries(4);
    return s;
}

std::string readWholeStore(const std::string& file) {
    const PfcBytes bytes = bytesOf(file);
    const PfcIndex index = PfcIndex::scan(bytes);
    std::string out;
    const FolderTree tree = readFolderTree(bytes, index);
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        out += std::to_string(tree.entries[i].level) + " " + tree.entries[i].name + "\n";
        // The tree's entries and folderTable run in parallel: entry i is listed through
        // folderTable[i].
        for (const auto& item : listFolderItems(bytes, index, tree.folderTable[i]).items)
            out += "  " + item.line + "\n" + renderMessage(bytes, index, item.key).text + "\n";
    }
    // Only the number of unread messages and the last ref go into the text, not the messages
    // themselves.
    const CollectedFolder outgoing = collectFlashMailFolder(bytes, index, FlashMailFolder::Outgoing);
    out += "outgoing " + std::to_string(outgoing.unread.size()) + " last " +
           std::to_string(outgoing.lastRef) + "\n";
    return out;
}

}  // namespace qb::pfc::test
