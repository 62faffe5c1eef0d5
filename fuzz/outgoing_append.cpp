// New messages appended to the Outgoing FlashMail folder, one after another as a transfer run
// writes them (the folder collected once, each message linked after the one before) or each
// in a run of its own (the store scanned and the folder collected again first).
//
// A refused message (PfcError, FileError) leaves the file and the loaded index as they were. A
// written one leaves every byte of the old file as it was except three 4-byte fields: the two
// claimed index entries, which were free and now hold the records' offsets, and the link that
// ends the folder's chain, which now names the summary record. The records follow the old end
// of the file. Read back, the index holds what the writer says it holds, the folder lists its
// old unread messages and then the new ones with their listing lines, and each new message
// renders with its subject, recipients and body.
//
// Framing: a byte whose low two bits + 1 say how many messages are written; per message a byte
// whose bit 0 starts a new run, then the To, Cc and subject texts (a length byte each) and the
// body (a length word); then the store.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/HtmlText.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/OutgoingWriter.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcLayout.h"
#include "platform/BinaryFile.h"
#include "platform/Charset.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "samples/PfcBuilder.h"
#include "samples/SampleContent.h"

using namespace qb;
using namespace qb::pfc;

namespace {

const LocalTime kNow{1998, 7, 4, 12, 30, 0};

struct Planned {
    bool newRun = false;
    OutgoingMessage message;
};

std::string reference(std::uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16), '\0'};
}

std::string withCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) out += c == '\x7F' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The listing line the summary record carries, as the folder walk reads it back.
std::string expectedLine(const OutgoingMessage& m) {
    std::string to = m.to.substr(0, 10);
    to.resize(10, ' ');
    const std::string line = "07/04\t" + to + "\t" + m.subject.substr(0, 63);
    return line.substr(0, line.find('\0'));
}

// The text the viewer shows: the subject, the To and Cc lines, an empty line, the body; the
// header lines read in code page 1252, the body too unless it is UTF-8.
std::string expectedText(const OutgoingMessage& m) {
    std::string raw;
    if (!m.subject.empty()) raw += m.subject + "\r\n";
    if (!m.to.empty()) raw += "To: " + m.to + "\r\n";
    if (!m.cc.empty()) raw += "Cc: " + m.cc + "\r\n";
    return withCrLf(cp1252ToUtf8(raw + "\r\n") +
                    (isUtf8WithNonAscii(m.body) ? m.body : cp1252ToUtf8(m.body)));
}

bool documentedRefusal(PfcFault f) {
    return f == PfcFault::BadFolder || f == PfcFault::NoFreeEntry || f == PfcFault::Truncated ||
           f == PfcFault::TooLong || f == PfcFault::FileTooLarge;
}

bool hasStoredLength(std::string_view file, std::uint32_t table) {
    return file.size() >= std::uint64_t{table} + 8 && file.substr(table, 4) == kIndexBlockSignature;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FrameReader in(data, size);
    std::vector<Planned> planned((in.byte() & 3) + 1);
    for (auto& p : planned) {
        p.newRun = (in.byte() & 1) != 0;
        p.message.to = in.shortText();
        p.message.cc = in.shortText();
        p.message.subject = in.shortText();
        p.message.body = in.longText();
    }
    const std::string original = in.rest();
    const auto path = fuzz::freshDirectory("outgoing_append") / "screenname";
    fuzz::writeWhole(path, original);

    const TestClock clock(kNow);
    BinaryFile file(path, OpenMode::ReadWrite, ShareMode::DenyWrite);
    PfcIndex index;
    std::string stamp;
    try {
        index = PfcIndex::scan(PfcBytes::of(file));
        stamp = fileStamp(PfcBytes::of(file));
    } catch (const PfcError&) {
        return 0;  // no index, no stamp: the program writes nothing
    }
    CollectedFolder folder = collectFlashMailFolder(PfcBytes::of(file), index, FlashMailFolder::Outgoing);
    const std::uint32_t table = indexTableOffset(PfcBytes::of(file));
    std::vector<std::uint32_t> unreadBefore;
    for (const auto& item : folder.unread) unreadBefore.push_back(item.key);

    std::vector<std::pair<std::uint32_t, OutgoingMessage>> written;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        OutgoingMessage m = planned[i].message;
        m.stamp = stamp;
        if (i > 0 && planned[i].newRun) {
            index = PfcIndex::scan(PfcBytes::of(file));
            folder = collectFlashMailFolder(PfcBytes::of(file), index, FlashMailFolder::Outgoing);
        }
        const std::string before = fuzz::readWhole(path).value();
        const std::vector<std::uint32_t> slotsBefore = index.slots();
        const CollectedFolder chain = folder;
        AppendedMessage out;
        try {
            out = appendOutgoingMessage(file, index, folder, m, clock);
        } catch (const PfcError& e) {
            QB_FUZZ_CHECK(documentedRefusal(e.fault()));
            QB_FUZZ_CHECK(fuzz::readWhole(path) == before);
            QB_FUZZ_CHECK(index.slots() == slotsBefore);
            continue;
        } catch (const FileError&) {
            QB_FUZZ_CHECK(fuzz::readWhole(path) == before);
            QB_FUZZ_CHECK(index.slots() == slotsBefore);
            continue;
        }
        // The records after the old end; in the old bytes only the two entries and the link.
        QB_FUZZ_CHECK(out.summaryOffset == before.size());
        QB_FUZZ_CHECK(out.contentOffset == out.summaryOffset + kSummaryRecordSize);
        QB_FUZZ_CHECK(out.summaryRef != out.contentRef);
        const auto summarySlot = index.slotOf(out.summaryRef), contentSlot = index.slotOf(out.contentRef);
        QB_FUZZ_CHECK(summarySlot && contentSlot);
        QB_FUZZ_CHECK(slotsBefore[*summarySlot] == 1 && slotsBefore[*contentSlot] == 1);
        std::string expected = before;
        expected.replace(entryOffset(table, out.contentRef), 4, reference(out.contentOffset));
        expected.replace(entryOffset(table, out.summaryRef), 4, reference(out.summaryOffset));
        const std::uint64_t link = chain.hasChildren ? std::uint64_t{chain.lastOffset} + kNextSiblingOffset
                                                     : std::uint64_t{chain.folderOffset} + kFirstChildOffset;
        expected.replace(link, 4, reference(out.summaryRef));
        const std::string after = fuzz::readWhole(path).value();
        QB_FUZZ_CHECK(after.size() > before.size() && after.compare(0, before.size(), expected) == 0);
        // The loaded index holds the two records and nothing else new.
        std::vector<std::uint32_t> slots = slotsBefore;
        slots[*summarySlot] = out.summaryOffset + 1;
        slots[*contentSlot] = out.contentOffset + 1;
        QB_FUZZ_CHECK(index.slots() == slots);
        // As the store does: the next message of the run goes after this one.
        folder.hasChildren = true;
        folder.lastRef = out.summaryRef;
        folder.lastOffset = out.summaryOffset;
        written.emplace_back(out.summaryOffset + 1, m);
    }
    if (written.empty()) return 0;

    // Read back as the next run reads the store.
    const PfcBytes bytes = PfcBytes::of(file);
    const PfcIndex rescan = PfcIndex::scan(bytes);
    QB_FUZZ_CHECK(rescan.recordedCount() >= index.recordedCount());
    QB_FUZZ_CHECK(std::equal(index.slots().begin(), index.slots().end(), rescan.slots().begin()));
    // A table that runs to the end of the file reads on into what was appended.
    if (hasStoredLength(original, table)) QB_FUZZ_CHECK(rescan.recordedCount() == index.recordedCount());
    const CollectedFolder outgoing = collectFlashMailFolder(bytes, rescan, FlashMailFolder::Outgoing);
    QB_FUZZ_CHECK(outgoing.nameAccepted && !outgoing.damage);
    QB_FUZZ_CHECK(outgoing.unread.size() == unreadBefore.size() + written.size());
    for (std::size_t i = 0; i < unreadBefore.size(); ++i)
        QB_FUZZ_CHECK(outgoing.unread[i].key == unreadBefore[i]);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto& [key, m] = written[i];
        const CollectedItem& item = outgoing.unread[unreadBefore.size() + i];
        QB_FUZZ_CHECK(item.key == key && item.line == expectedLine(m));
        const RenderedMessage r = renderMessage(bytes, rescan, key);
        QB_FUZZ_CHECK(!r.damage &&
                      r.titleLine == (m.subject.empty() ? "" : cp1252ToUtf8(m.subject) + "\r\n"));
        if (!isHtmlBody(m.body)) QB_FUZZ_CHECK(r.text == expectedText(m));
    }
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using samples::PfcBuilder;
    using samples::PfcFlashMail;
    const auto message = [](fuzz::FrameWriter& w, bool newRun, const char* to, const char* cc,
                            const char* subject, std::string_view body) {
        w.byte(newRun ? 1 : 0).shortText(to).shortText(cc).shortText(subject).longText(body);
    };
    std::vector<std::string> seeds;

    // Outgoing folder with a message waiting, room for two messages and more.
    PfcBuilder busy;
    busy.setFileStamp("stamp 1998");
    const auto mail = busy.addFolder(PfcBuilder::kRoot, "Mail");
    busy.addMail(mail, "Alice", "Bob", "Hi", "Line one\x7FLine two");
    busy.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Incoming, PfcBuilder::kIncomingEnglish);
    const auto out =
        busy.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingEnglish);
    busy.addMail(out, "", "Dave", "Pending", "not yet", '#');
    busy.addMail(out, "", "Erin", "Sent", "gone", '$');
    busy.addFreeEntries(5);
    fuzz::FrameWriter two;
    two.byte(2);
    message(two, false, "bob@example.com", "", "Lunch", "Noon?\r\nSee you");
    message(two, false, "a@example.com, b@example.com", "c@example.com",
            "A subject longer than the sixty-three bytes that the listing line has room for", "x");
    message(two, true, "carol", "", "", "<html><body>Hi<br>there</body></html>");
    seeds.push_back(two.with(busy.build()));

    // An empty Outgoing folder (French) in the sample store, then one with two free entries:
    // there the second message is refused.
    fuzz::FrameWriter french;
    french.byte(1);
    message(french, false, "LucLeroux", "", "Bonjour",
            "Salut\x7F\x7F"
            "Anne");
    message(french, true, "MarieD", "LucLeroux", "R\xE9union", "Oui");
    seeds.push_back(french.with(samples::sample::anneMailStore()));
    PfcBuilder empty;
    empty.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingFrench);
    empty.addFreeEntries(2);
    fuzz::FrameWriter refused;
    refused.byte(1);
    message(refused, false, "dora", "", "Bonjour", "Salut");
    message(refused, false, "dora", "", "Encore", "Non");
    seeds.push_back(refused.with(empty.build()));

    // No free entry at all (German name).
    PfcBuilder full;
    const auto german =
        full.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingGerman);
    full.addMail(german, "", "Hans", "Hallo", "Text", '#');
    fuzz::FrameWriter one;
    one.byte(0);
    message(one, false, "hans", "", "Hallo", "Text");
    seeds.push_back(one.with(full.build()));

    // A table without a stored length: zero bytes after it are free entries.
    PfcBuilder open;
    open.setTableEnd(samples::PfcTableEnd::EndOfFile);
    open.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingEnglish);
    open.setBytesAfterTable(std::string(16, '\0'));
    fuzz::FrameWriter runs;
    runs.byte(1);
    message(runs, false, "x", "y", "first", "one");
    message(runs, true, "x", "y", "second", "two");
    seeds.push_back(runs.with(open.build()));
    return seeds;
}
