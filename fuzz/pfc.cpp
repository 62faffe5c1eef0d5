// Reads an arbitrary byte string as a mail store: the index scan, the header fields, the
// folder tree, every folder's listing, both FlashMail folders, and every listed item and every
// index entry rendered (never marked), packed and HTML bodies included; and the same bytes as
// an HTML body. Nothing may crash, hang or read outside the bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/HtmlText.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcIndex.h"
#include "samples/PfcBuilder.h"

using namespace qb;
using namespace qb::pfc;

// The index scan feeds everything after it: its entries lead to the folder tree, the tree's keys
// to the listings, and the listed keys to the renderer. Results are mostly thrown away, since the
// point is that each step returns on damaged input. The tree, listing and rendering calls stand
// outside the try block, so an exception from them ends the run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PfcBytes file({data, size}, "fuzz.pfc");
    PfcIndex index;
    // A failed scan leaves the index empty and the run goes on, so the readers below must cope
    // with that too. If only the stamp or the root name fails, the scanned index is already
    // assigned and stays in use.
    try {
        index = PfcIndex::scan(file);
        (void)fileStamp(file);
        (void)rootFolderName(file);
    } catch (const PfcError&) {
    }
    const FolderTree tree = readFolderTree(file, index);
    // The entries and the folder table describe the same folders, so their sizes must agree.
    if (tree.entries.size() != tree.folderTable.size()) __builtin_trap();
    for (const std::uint32_t key : tree.folderTable)
        for (const ListedItem& item : listFolderItems(file, index, key).items)
            (void)renderMessage(file, index, item.key);
    for (const auto which : {FlashMailFolder::Incoming, FlashMailFolder::Outgoing})
        (void)collectFlashMailFolder(file, index, which);
    // A slot holds a record's offset plus one, so a record at offset 4096 is stored as 4097. A
    // free entry holds 1; the test skips it along with 0. This also reaches records that no folder
    // lists.
    for (const std::uint32_t position : index.slots())
        if (position > 1) (void)renderMessage(file, index, position);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The raw input is tried as a body by itself, so the HTML converter is reached even when the
    // bytes form no usable store.
    if (isHtmlBody(text)) (void)htmlToText(text);
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using samples::PfcBlock;
    using samples::PfcBuilder;
    using samples::PfcFlashMail;
    using samples::PfcMail;
    std::vector<std::string> seeds;

    PfcBuilder b;
    b.setFileStamp("stamp");
    const auto mail = b.addFolder(PfcBuilder::kRoot, "Mail");
    b.addMail(mail, "Alice", "Bob", "Hi", "Line one\x7FLine two");
    const auto sub = b.addFolder(mail, "Courrier retir\xE9");
    PfcMail m;
    m.from = "news AOLNewsProfiles";
    m.subject = "posting";
    m.status = 'Q';
    m.tag15 = 1;
    m.trailerFlag = 1;
    m.blocks = {PfcBlock::attachment("file.zip", 1234), PfcBlock::text("first"),
                PfcBlock::text(std::string(60, 't'))};
    b.addMail(sub, m);
    b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Incoming, PfcBuilder::kIncomingGerman);
    const auto out =
        b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingEnglish);
    b.addMail(out, "", "Dave", "Pending", "not yet", '#');
    // Free entries give the slot loop values it has to skip.
    b.addFreeEntries(3);
    seeds.push_back(b.build());

    // The later clients' messages: packed bodies across blocks, their other kinds, HTML.
    PfcBuilder later;
    const auto inbox = later.addFolder(PfcBuilder::kRoot, "Mail");
    PfcMail html;
    html.from = "Anne";
    html.subject = "HTML";
    html.blocks = samples::laterClientBody(
        "<HTML><FONT SIZE=2>Dear Bob,<BR>see <A HREF=\"http://x.example/\">this</A> &amp; &eacute;"
        "<P>para<PRE>a\n b</PRE></HTML>",
        7);
    // Inserted at the front, this block makes the renderer meet another kind before the body
    // blocks; the one added next follows them.
    html.blocks.insert(html.blocks.begin(), PfcBlock{5, "From: a\x7FTo: b"});
    html.blocks.push_back(PfcBlock{273, "picture"});
    later.addMail(inbox, html);
    // The tags are badly nested on purpose: b closes while i is open, and neither i nor div is
    // ever closed.
    later.addMail(inbox, "A", "B", "plain HTML", "<html><b>bold<i>soup</b><div>x</html>");
    PfcMail posting;
    posting.type = 15;
    posting.subject = "a posting";
    // The two blocks of kind 256 hold bytes that are no deflate stream, one of them a single byte
    // long.
    posting.blocks = {PfcBlock{257, ""}, PfcBlock::text("old"), PfcBlock{260, ""}, PfcBlock{256, "x"},
                      PfcBlock{256, "not deflate"}};
    later.addMail(later.addFolder(inbox, "News"), posting);
    later.setBytesAfterTable(std::string(16, '\0'));
    seeds.push_back(later.build());

    PfcBuilder eof;
    // With this table end, the index runs on to the end of the file instead of stopping at a
    // stored length.
    eof.setTableEnd(samples::PfcTableEnd::EndOfFile);
    const auto f = eof.addFolder(PfcBuilder::kRoot, "F");
    eof.addMail(f, "a", "b", "c", "d", '&');
    seeds.push_back(eof.build());
    return seeds;
}
