/*
 * Renders messages from stores built in memory and compares the text, title line and damage report
 * with exact expectations, then checks how items are marked as read in a file on disk. Small
 * helpers describe a message, put it into a store with a second message behind it, and render it
 * by the key the builder gives. Damage is made by overwriting bytes of the finished store at
 * offsets derived from the builder, which leaves the keys valid. The marking tests compare the
 * file's bytes before and after, and where they render first they mark only a whole result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PackedBody.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/ReadMark.h"
#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "support/PfcFixtures.h"
#include "support/TempDir.h"

namespace qb::pfc::test {
namespace {

using samples::PfcBlock;
using samples::PfcBuilder;
using samples::PfcMail;
using samples::PfcRef;

// A finished store together with the builder that made it, because the tests look up keys and byte
// offsets in the builder and apply them to the file.
struct OneMessage {
    PfcBuilder builder;
    PfcRef item = 0;
    std::string file;
};

// A read that runs past the message meets another message's record here, so foreign text would
// show up in the comparison.
OneMessage storeWith(const PfcMail& mail) {
    OneMessage s;
    const PfcRef folder = s.builder.addFolder(PfcBuilder::kRoot, "Mail");
    s.item = s.builder.addMail(folder, mail);
    s.builder.addMail(folder, "after", "the", "message", "so that a record follows it");
    s.file = s.builder.build();
    return s;
}

// The index is scanned anew for each call, because several tests change bytes of the file after it
// was built.
RenderedMessage render(const std::string& file, std::uint32_t key) {
    return renderMessage(bytesOf(file), PfcIndex::scan(bytesOf(file)), key);
}

// Leaves the copy recipients, date, status, tag 15 and trailer flag at the builder's defaults;
// cases that need others set them on the result or go through with().
PfcMail mail(std::string from, std::string to, std::string subject, std::vector<PfcBlock> blocks) {
    PfcMail m;
    m.from = std::move(from);
    m.to = std::move(to);
    m.subject = std::move(subject);
    m.blocks = std::move(blocks);
    return m;
}

// Sets all three values at once, so an omitted tag 15 or trailer flag becomes 0 whatever the
// message held before.
PfcMail with(PfcMail m, std::uint8_t status, std::uint16_t tag15 = 0, std::uint8_t trailer = 0) {
    m.status = status;
    m.tag15 = tag15;
    m.trailerFlag = trailer;
    return m;
}

TEST(MessageRenderer, RendersTheCases) {
    const auto text = PfcBlock::text;
    const PfcBlock report = PfcBlock::attachment("report.doc", 1234);
    const std::string trailer(70, 'T');  // with a last block of 10 bytes the cut is 10 + 24 + 46
    PfcMail cc = mail("Alice", "Bob", "Hi", {text("x")});
    cc.cc = "Carol, Eve";
    PfcMail allEmpty = mail("", "", "", {text("only the body")});
    allEmpty.date = "";
    struct Case {
        const char* name;
        PfcMail mail;
        std::string text;
        // The title line with its line break; it is empty when a mail has no subject and just
        // "News: " for a posting without one.
        std::string title;
    };
    // Tag 15 drops the first text block even behind an attachment, for 1 as for 7, while the
    // status rule looks at block 1 alone: with R and an attachment there, the text after it stays.
    // The trailer cut is counted from the end: 10 + 24 + 46 = 80 bytes remove the ten digits and
    // the 70 T's and leave "body". For "short" it is 5 + 24 + 46 = 75, more than the 19 bytes of
    // the whole text, so even the header goes, though the title line stays.
    const Case cases[] = {
        {"subject, From, To, empty line, body with DEL as line break",
         mail("Alice", "Bob", "Hi", {text("Line one\x7FLine two")}),
         "Hi\r\nFrom: Alice\r\nTo: Bob\r\n\r\nLine one\r\nLine two", "Hi\r\n"},
        {"copy recipients", cc, "Hi\r\nFrom: Alice\r\nTo: Bob\r\nCc: Carol, Eve\r\n\r\nx", "Hi\r\n"},
        {"newsgroup posting", mail("x AOLNewsProfiles y", "group", "Topic", {text("post")}),
         "News: Topic\r\n\r\npost", "News: Topic\r\n"},
        {"posting marker is case-sensitive", mail("aolnewsprofiles", "", "T", {text("b")}),
         "T\r\nFrom: aolnewsprofiles\r\n\r\nb", "T\r\n"},
        {"empty subject", mail("Alice", "Bob", "", {text("b")}), "From: Alice\r\nTo: Bob\r\n\r\nb", ""},
        {"posting with empty subject", mail("AOLNewsProfiles", "", "", {text("b")}), "News: \r\nb", "News: "},
        {"every header field empty, the date too", allEmpty, "\r\nonly the body", ""},
        {"no body block", mail("A", "B", "S", {}), "S\r\nFrom: A\r\nTo: B\r\n\r\n", "S\r\n"},
        {"CR LF in the data kept, no DEL", mail("A", "", "S", {text("one\r\ntwo\r\n")}),
         "S\r\nFrom: A\r\n\r\none\r\ntwo\r\n", "S\r\n"},
        {"several text blocks: the older clients' kinds other than 1 are text",
         mail("A", "", "S",
              {text("0,"), PfcBlock{2, "2,"}, PfcBlock{3, "3,"}, PfcBlock{4, "4,"}, PfcBlock{200, "200"}}),
         "S\r\nFrom: A\r\n\r\n0,2,3,4,200", "S\r\n"},
        {"attachment then text", mail("A", "", "S", {report, text("see attached")}),
         "S\r\nFrom: A\r\n\r\nFile: report.doc (1234 bytes)\r\n\r\nsee attached", "S\r\n"},
        {"tag 15 set: attachment, then the first text block dropped",
         with(mail("A", "", "S", {report, text("dropped")}), '%', 1),
         "S\r\nFrom: A\r\n\r\nFile: report.doc (1234 bytes)\r\n\r\n", "S\r\n"},
        {"tag 15 set: first of two text blocks dropped",
         with(mail("A", "", "S", {text("dup"), text("kept")}), '%', 7), "S\r\nFrom: A\r\n\r\nkept", "S\r\n"},
        {"tag 15 set overrides Q", with(mail("A", "", "S", {report, text("dropped"), text("kept")}), 'Q', 1),
         "S\r\nFrom: A\r\n\r\nFile: report.doc (1234 bytes)\r\n\r\nkept", "S\r\n"},
        {"Q: block 1 dropped", with(mail("A", "", "S", {text("dup"), text("kept")}), 'Q'),
         "S\r\nFrom: A\r\n\r\nkept", "S\r\n"},
        {"R: an attachment as block 1 stays, and so does block 2",
         with(mail("A", "", "S", {report, text("kept")}), 'R'),
         "S\r\nFrom: A\r\n\r\nFile: report.doc (1234 bytes)\r\n\r\nkept", "S\r\n"},
        {"trailer cut: last block length + 46",
         with(mail("A", "", "S", {text("body" + trailer), text("0123456789")}), '&', 0, 1),
         "S\r\nFrom: A\r\n\r\nbody", "S\r\n"},
        {"trailer longer than the text leaves it empty", with(mail("A", "", "S", {text("short")}), '&', 0, 9),
         "", "S\r\n"},
        {"trailer flag without a block cuts nothing", with(mail("A", "", "S", {}), '&', 0, 1),
         "S\r\nFrom: A\r\n\r\n", "S\r\n"},
        {"attachment of size 0 reads as stored", mail("A", "", "S", {PfcBlock::attachment("e", 0)}),
         "S\r\nFrom: A\r\n\r\nFile: e (0 bytes)\r\n\r\n", "S\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OneMessage s = storeWith(c.mail);
        const RenderedMessage r = render(s.file, s.builder.keyOf(s.item));
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.titleLine, c.title);
        // The message after << is evaluated only when the check fails, so what() is not called on
        // an empty optional.
        EXPECT_FALSE(r.damage) << r.damage->what();
    }
}

// The block kind is the whole 16-bit value: 257 is no attachment, 256 no text.
TEST(MessageRenderer, LaterClientsMessagesShowTheirInflatedBody) {
    const std::string body = "Dear Bob,\x7Fthe packed body, long enough to pack into several blocks. " +
                             std::string(300, '=') +
                             "\x7F"
                             "Anne";
    const std::string shown = "Dear Bob,\r\nthe packed body, long enough to pack into several blocks. " +
                              std::string(300, '=') +
                              "\r\n"
                              "Anne";
    const std::string head = "S\r\nFrom: A\r\n\r\n";
    // piece is the most stream bytes one block takes: 60,000 leaves this short body's stream in
    // one block, while 9 spreads it over many.
    const auto later = [](const std::string& b, std::size_t piece = 60000) {
        return samples::laterClientBody(b, piece);
    };
    std::vector<PfcBlock> withExtras = later(body, 9);
    withExtras.insert(withExtras.begin(), PfcBlock::attachment("photo.jpg", 5000));
    // Inserting two before the end puts these blocks among the pieces of the stream, so the stream
    // has to be gathered across them and none of their text may show. The position is taken afresh
    // each time, since an insertion invalidates iterators.
    for (const std::uint16_t kind : {5, 270, 272, 273, 275, 276, 281, 999})
        withExtras.insert(withExtras.end() - 2, PfcBlock{kind, "client data <A HREF=x>"});
    // The header block becomes block 1, the one that status Q would drop from an older message,
    // and its own text must not show either.
    std::vector<PfcBlock> headerFirst = later(body);
    headerFirst.insert(headerFirst.begin(), PfcBlock{5, "From: a@b.example\x7FTo: bob"});
    struct Case {
        const char* name;
        PfcMail mail;
        std::string text;
    };
    // The stretch between 257 and 260 is skipped even when nothing packed follows it, as the last
    // row shows. The kinds 256 and 257 have the low bytes 0 and 1, so a reader that looked at one
    // byte only would take them for text and an attachment.
    const Case cases[] = {
        {"stretch for older clients, first packed block, packed body", mail("A", "", "S", later(body)),
         head + shown},
        {"stream cut into blocks of 9 bytes", mail("A", "", "S", later(body, 9)), head + shown},
        {"attachment, header and client data around it", mail("A", "", "S", withExtras),
         head + "File: photo.jpg (5000 bytes)\r\n\r\n" + shown},
        {"tag 15 set and status Q drop no part of it", with(mail("A", "", "S", headerFirst), 'Q', 1),
         head + shown},
        {"the trailer flag cuts nothing from it", with(mail("A", "", "S", later(body)), '&', 0, 1),
         head + shown},
        {"a first packed block alone is no body",
         mail("A", "", "S", {PfcBlock{256, "\x10\0\0\0"}, PfcBlock::text("text")}), head + "text"},
        {"text between 257 and 260 is for the older clients only",
         mail("A", "", "S",
              {PfcBlock{257, ""}, PfcBlock::text("old"), PfcBlock{260, ""}, PfcBlock::text("new")}),
         head + "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OneMessage s = storeWith(c.mail);
        const RenderedMessage r = render(s.file, s.builder.keyOf(s.item));
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.titleLine, "S\r\n");
        EXPECT_FALSE(r.damage) << r.damage->what();
    }
}

// The packed blocks a message holds after its first, each blocks' data.
std::vector<PfcBlock> packedBody(const std::string& stream) {
    // Written out by hand so that the stream can be any bytes, broken ones included. The stream
    // has to stay the last block, because the offset check for packed bodies counts back from the
    // end of the record.
    return {PfcBlock{257, ""}, PfcBlock::text(samples::kOlderClientsText), PfcBlock{260, ""},
            PfcBlock{256, "\x10\0\0\0"}, PfcBlock{256, stream}};
}
std::string deflated(const std::string& text) {
    const auto packed = deflatePackedBody(text);
    return {packed.begin(), packed.end()};
}

// A packed body that does not inflate, or that would inflate far past what a message holds,
// reads as unreadable and names the packed block; a stream of any length inflates in bounded
// room and time.
// The text is decoded once, by one rule for the whole body: the set an HTML body declares,
// else UTF-8 where the bytes are UTF-8 beyond ASCII, else code page 1252. The header lines and
// attachment names are code page 1252.
TEST(MessageRenderer, DecodesEveryCharacterOnce) {
    struct Case {
        const char* name;
        std::vector<PfcBlock> blocks;
        std::string body;
    };
    // The first 22 bytes are ASCII and the cake takes the next four, so the cut at 24 below leaves
    // half of it in each block; decoding block by block would find broken UTF-8 in both.
    const std::string emoji = "Happy birthday Jenny! \U0001F382 Love, Dad \u2764\uFE0F";
    // The KOI8-R bytes would give other letters in code page 1252, so the declaration has to win.
    // Latin-1 is read as code page 1252, which makes 0x93 a quotation mark rather than a control
    // character, and the entity beside it shows that characters outside the set still come
    // through. In the last row, the name's 0xE9 would spoil a UTF-8 check made over the attachment
    // line and body together.
    const Case cases[] = {
        {"code page 1252", {PfcBlock::text("Cr\xEApes \x80 \x93q\x94")}, "Cr\u00EApes \u20AC \u201Cq\u201D"},
        {"UTF-8 beyond ASCII", {PfcBlock::text(emoji)}, emoji},
        {"UTF-8 across two blocks",
         {PfcBlock::text(emoji.substr(0, 24)), PfcBlock::text(emoji.substr(24))},
         emoji},
        {"packed UTF-8", samples::laterClientBody("Greetings from Kyoto: \u4EAC\u90FD"),
         "Greetings from Kyoto: \u4EAC\u90FD"},
        {"HTML declaring UTF-8",
         {PfcBlock::text(
             "<html><head><meta charset=\"UTF-8\"></head><body>It\u2019s \u201Cfine\u201D</body></html>")},
         "It\u2019s \u201Cfine\u201D"},
        {"HTML declaring KOI8-R",
         {PfcBlock::text("<html><meta http-equiv=Content-Type content=\"text/html; charset=koi8-r\">"
                         "\xF0\xD2\xC9\xD7\xC5\xD4</html>")},
         "\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"HTML declaring Latin-1 holds the Windows letters",
         {PfcBlock::text("<html><meta charset=iso-8859-1>\x93q\x94 &#x1F382;</html>")},
         "\u201Cq\u201D \U0001F382"},
        {"an attachment name in code page 1252 beside a UTF-8 body",
         {PfcBlock::attachment("R\xE9sum\xE9.doc", 10), PfcBlock::text("\u4EAC")},
         "File: R\u00E9sum\u00E9.doc (10 bytes)\r\n\r\n\u4EAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OneMessage s = storeWith(mail("Ren\xE9", "Bob", "F\xEAte", c.blocks));
        const RenderedMessage r = render(s.file, s.builder.keyOf(s.item));
        EXPECT_EQ(r.text, "F\u00EAte\r\nFrom: Ren\u00E9\r\nTo: Bob\r\n\r\n" + c.body);
        // bodyStart counts bytes of the decoded text: each of the two accented header letters is
        // one byte in the store and two in UTF-8, so an offset from the stored bytes would fall
        // two short. It points at the attachment line where there is one.
        EXPECT_EQ(r.text.substr(r.bodyStart), c.body);
        EXPECT_EQ(r.titleLine, "F\u00EAte\r\n");
    }
}

TEST(MessageRenderer, PackedBodiesThatDoNotInflateAreUnreadable) {
    const std::string letter = deflated("a letter");
    const std::string sixtyFourKiB(64 * 1024, 'a');
    // Long runs of one byte pack about a thousand to one, so the limit of 64 times the stream's
    // length stops this one long before 16 MiB.
    const std::string bomb = deflated(std::string(16 * 1024 * 1024, '\0'));
    const std::string inflatesPast = "the packed body would inflate past ";
    struct Case {
        const char* name;
        std::string stream;
        std::string problem;  // empty: it renders
    };
    // The limit is 64 times the stream's length but at least 64 KiB. The stream for 65,536 equal
    // letters is so short that the lower bound applies, so exactly that many bytes pass and one
    // more fails. Extra bytes behind the stream do not matter, whereas two missing at its end make
    // the body unreadable.
    const Case cases[] = {
        {"bytes that are no deflate stream", "\xFF\xFF\xFF\xFF not deflate",
         "the packed body does not inflate"},
        {"a stream cut short", letter.substr(0, letter.size() - 2), "the packed body does not inflate"},
        {"an empty stream", "", "the packed body does not inflate"},
        {"16 MiB of zeros packed into a few KiB", bomb,
         inflatesPast + std::to_string(64 * bomb.size()) + " bytes"},
        {"a body of exactly the 64 KiB that any stream may fill", deflated(sixtyFourKiB), ""},
        {"one byte more", deflated(sixtyFourKiB + "a"), inflatesPast + "65536 bytes"},
        {"bytes after the stream's end are left", letter + "junk", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OneMessage s = storeWith(mail("A", "", "S", packedBody(c.stream)));
        const RenderedMessage r = render(s.file, s.builder.keyOf(s.item));
        if (c.problem.empty()) {
            EXPECT_FALSE(r.damage) << r.damage->what();
            EXPECT_NE(r.text, kUnreadableText);
            continue;
        }
        EXPECT_EQ(r.text, kUnreadableText);
        EXPECT_FALSE(r.titleLine);
        ASSERT_TRUE(r.damage);
        EXPECT_EQ(r.damage->fault(), PfcFault::BadPacking);
        EXPECT_EQ(r.damage->problem(), c.problem);
        // The second packed block, the last block of the content record.
        const std::uint32_t content = s.builder.offsetOf(s.builder.contentOf(s.item));
        // A record is 8 bytes of header plus the length stored as three bytes, lowest first, at
        // offset 4. The casts keep a char above 0x7F from being sign-extended into the sum.
        const std::uint32_t recordEnd = content + 8 +
                                        (static_cast<std::uint8_t>(s.file[content + 4]) |
                                         static_cast<std::uint8_t>(s.file[content + 5]) << 8 |
                                         static_cast<std::uint8_t>(s.file[content + 6]) << 16);
        // Counting back over the stream and its 24-byte block header gives the start of the block,
        // as an offset in the file.
        EXPECT_EQ(r.damage->offset(), recordEnd - 24 - c.stream.size());
    }
    // A stream of no bytes gets the lower bound. For 300,000 bytes, 64 times the length is
    // 19,200,000, above 16 MiB (16,777,216), so the upper bound applies.
    EXPECT_EQ(packedBodyLimit(0), 64u * 1024);
    EXPECT_EQ(packedBodyLimit(300'000), 16u * 1024 * 1024);
}

// One renderer over a list keeps its buffers from message to message: nothing of one message
// (its header fields, attachment lines, damage, title) may reach the next, whatever the order.
TEST(MessageRenderer, AListRendersEachMessageAsItRendersAlone) {
    PfcBuilder b;
    const PfcRef folder = b.addFolder(PfcBuilder::kRoot, "Mail");
    // Only this message has copy recipients and an attachment, so either of them left over would
    // show in a neighbour.
    PfcMail cc = mail("Alice", "Bob", "A subject longer than the short string room",
                      {PfcBlock::attachment("report.doc", 1234), PfcBlock::text("see\x7F"
                                                                                "attached")});
    cc.cc = "Carol";
    // The order matters to the loop below, which counts on the message with the broken packed body
    // being number 2.
    const std::vector<PfcMail> mails = {
        cc,
        mail("x AOLNewsProfiles y", "group", "Topic", {PfcBlock::text("post")}),
        mail("A", "", "Packed", packedBody("\xFF\xFF not deflate")),
        with(mail("A", "", "S", {PfcBlock::text("dup"), PfcBlock::text("kept")}), 'Q'),
        mail("A", "", "Html", {PfcBlock::text("<html><body><p>One</p><p>Two</p></body></html>")}),
        mail("", "", "", {}),
    };
    // The messages, with the subject each leaves in the renderer's fields (none for the one
    // whose body does not inflate), and between them a folder and no key at all, which render
    // as unreadable.
    std::vector<std::pair<std::uint32_t, std::string>> keys{{b.keyOf(folder), ""}};
    std::vector<PfcRef> items;
    for (const PfcMail& m : mails) items.push_back(b.addMail(folder, m));
    for (std::size_t i = 0; i < mails.size(); ++i) {
        keys.emplace_back(b.keyOf(items[i]), i == 2 ? "" : mails[i].subject);
        if (i == 0) keys.emplace_back(0, "");
    }
    const std::string file = b.build();
    const PfcBytes bytes = bytesOf(file);
    const PfcIndex index = PfcIndex::scan(bytes);
    // Going backwards gives the messages different predecessors. keys is reversed in place, so the
    // forward pass has to come first.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "backwards" : "forwards");
        if (reversed) std::reverse(keys.begin(), keys.end());
        std::vector<std::uint32_t> list;
        for (const auto& k : keys) list.push_back(k.first);
        std::size_t seen = 0;
        MessageRenderer renderer(bytes, index);
        renderer.renderEach(list, [&](std::size_t i, const RenderedMessage& r) {
            SCOPED_TRACE(list[i]);
            // seen counts the calls, which proves that they come in list order; a failed ASSERT
            // leaves only this callback, not the test.
            ASSERT_EQ(i, seen++);
            const RenderedMessage alone = renderMessage(bytes, index, list[i]);
            EXPECT_EQ(r.text, alone.text);
            EXPECT_EQ(r.titleLine, alone.titleLine);
            EXPECT_EQ(r.damage.has_value(), alone.damage.has_value());
            EXPECT_EQ(renderer.fields().subject, keys[i].second);
        });
        EXPECT_EQ(seen, keys.size());
    }
}

TEST(MessageRenderer, EveryMailStatusIsReadableAndNoOtherIs) {
    for (int status = 0; status < 256; ++status) {
        const OneMessage s =
            storeWith(with(mail("A", "B", "S", {PfcBlock::text("b")}), static_cast<std::uint8_t>(status)));
        const RenderedMessage r = render(s.file, s.builder.keyOf(s.item));
        // find does not match status 0 here: the terminating NUL is no part of a std::string's
        // contents, whereas strchr would find it.
        const bool mailStatus = std::string("#$%&QR").find(static_cast<char>(status)) != std::string::npos;
        EXPECT_EQ(r.text != kUnreadableText, mailStatus) << status;
        EXPECT_EQ(r.titleLine.has_value(), mailStatus) << status;
    }
}

// Writes in place, lowest byte first, so no other record moves and the builder's offsets hold.
void putU16At(std::string& file, std::uint64_t at, std::uint32_t v) {
    file[at] = static_cast<char>(v);
    file[at + 1] = static_cast<char>(v >> 8);
}
void putU24At(std::string& file, std::uint64_t at, std::uint32_t v) {
    putU16At(file, at, v);
    file[at + 2] = static_cast<char>(v >> 16);
}

// Damaged content: what was gathered is shown, the damage is named, nothing is read outside
// the file. Offsets are those of the builder's content record: tag 6's length at +58 (after a
// date of 8 bytes), the first body block right after the header block.
TEST(MessageRenderer, DamagedContentShowsWhatWasGathered) {
    const PfcMail m = mail("Alice", "Bob", "Hi", {PfcBlock::text("first"), PfcBlock::text("second")});
    const OneMessage base = storeWith(m);
    const std::uint32_t content = base.builder.offsetOf(base.builder.contentOf(base.item));
    // The header block starts after the 8 bytes of the record's own header and has its 16-bit
    // length at offset 4, hence 8 + 4 = 12.
    const std::uint32_t headerLength = static_cast<std::uint8_t>(base.file[content + 12]) |
                                       (static_cast<std::uint8_t>(base.file[content + 13]) << 8);
    const std::uint32_t block1 = content + 8 + headerLength;
    // 24 bytes of block header and the 5 letters of "first"; changing that text changes this sum.
    const std::uint32_t block2 = block1 + 24 + 5;
    struct Case {
        const char* name;
        std::uint64_t at;
        std::uint32_t value;
        bool u24;
        std::string text;
        PfcFault fault;
    };
    // A block's length includes its 24 bytes of header, so 23 cannot be right, and 0 would leave a
    // walk over the blocks standing still. Reading ends at the damaged block: with block 1 broken,
    // the intact "second" is not shown. A field that runs past the end leaves none of the header's
    // fields, only a line break.
    const Case cases[] = {
        {"block length below 24 stops before that block", block2 + 4, 23, false,
         "Hi\r\nFrom: Alice\r\nTo: Bob\r\n\r\nfirst", PfcFault::BadBlock},
        {"block length 0 cannot loop", block1 + 4, 0, false, "Hi\r\nFrom: Alice\r\nTo: Bob\r\n\r\n",
         PfcFault::BadBlock},
        {"block running past the end", block2 + 4, 0xFFFF, false, "Hi\r\nFrom: Alice\r\nTo: Bob\r\n\r\nfirst",
         PfcFault::Truncated},
        {"field length past the end", content + 58, 0xFFFFFF, true, "\r\n", PfcFault::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = base.file;
        if (c.u24)
            putU24At(file, c.at, c.value);
        else
            putU16At(file, c.at, c.value);
        const RenderedMessage r = render(file, base.builder.keyOf(base.item));
        EXPECT_EQ(r.text, c.text);
        ASSERT_TRUE(r.damage);
        EXPECT_EQ(r.damage->fault(), c.fault);
    }
}

TEST(MessageRenderer, UnresolvableItemsAreUnreadable) {
    const OneMessage base = storeWith(mail("A", "B", "S", {PfcBlock::text("b")}));
    const std::uint32_t s = base.builder.offsetOf(base.item);
    // Each value overwrites the item's three-byte reference to its content at offset 114: 0 is a
    // free entry, and 0xFFFFFF lies far beyond the entries of so small a store.
    for (const std::uint32_t ref : {0u, 1u, 0xFFFFFFu}) {
        std::string file = base.file;
        putU24At(file, s + 114, ref);
        const RenderedMessage r = render(file, base.builder.keyOf(base.item));
        EXPECT_EQ(r.text, kUnreadableText) << ref;
        EXPECT_FALSE(r.titleLine);
    }
    // Keys outside the file, or of a record cut short by its end.
    for (const std::uint32_t key : {0u, static_cast<std::uint32_t>(base.file.size()), 0xFFFFFFu,
                                    static_cast<std::uint32_t>(base.file.size() - 20)})
        EXPECT_EQ(render(base.file, key).text, kUnreadableText) << key;
}

// Works on a file on disk, since marking writes through a BinaryFile. afterRendering does one
// render and mark and returns the file's bytes; markAndRead builds a store around it and checks
// which bytes changed.
class MarkRead : public ::testing::Test {
protected:
    // The file after rendering the item with the key, marking with the option.
    std::string afterRendering(const std::string& file, std::uint32_t key, bool markOption,
                               std::string* text = nullptr) {
        const auto path = dir / "user";
        qb::test::writeFile(path, file);
        {
            // The file is closed at the end of this block, before its bytes are read back.
            BinaryFile f(path, OpenMode::ReadWrite);
            const RenderedMessage r = renderMessage(PfcBytes::of(f), PfcIndex::scan(bytesOf(file)), key);
            // Both conditions must hold: damaged or unreadable messages are not whole and stay
            // unmarked even with the option on.
            if (markOption && r.whole()) markItemRead(f, key);
            if (text) *text = r.text;
        }
        return qb::test::readFile(path);
    }
    std::string markAndRead(std::uint8_t status, bool markOption, std::string* text = nullptr) {
        const OneMessage s = storeWith(with(mail("A", "B", "S", {PfcBlock::text("b")}), status));
        const std::string after = afterRendering(s.file, s.builder.keyOf(s.item), markOption, text);
        // Nothing but the three bytes at offset 14 may change.
        const std::uint32_t at = s.builder.offsetOf(s.item) + 14;
        // The bytes around the three are compared with the original here, so callers need to check
        // only what is returned.
        EXPECT_EQ(after.substr(0, at), s.file.substr(0, at));
        EXPECT_EQ(after.substr(at + 3), s.file.substr(at + 3));
        return after.substr(at, 3);
    }
    qb::test::TempDir dir;
};

TEST_F(MarkRead, WritesTheReadCodeThenTenAndZero) {
    // The first three pairs change when the item is read; the last three are read codes already
    // and map to themselves.
    const std::pair<char, char> codes[] = {{'#', '$'}, {'%', '&'}, {'Q', 'R'},
                                           {'$', '$'}, {'&', '&'}, {'R', 'R'}};
    for (const auto& [from, to] : codes) {
        std::string text;
        EXPECT_EQ(markAndRead(static_cast<std::uint8_t>(from), true, &text), std::string({to, '\x10', '\0'}))
            << from;
        EXPECT_NE(text, kUnreadableText);
    }
}

TEST_F(MarkRead, WritesNothingWithoutTheOptionOrForAnUnreadableItem) {
    faults::resetCount();
    // The length 3 is needed because the literal ends in a NUL that belongs to the expected bytes.
    EXPECT_EQ(markAndRead('#', false), std::string("#\x10\0", 3));
    std::string text;
    EXPECT_EQ(markAndRead(0, true, &text), std::string("\0\x10\0", 3));
    EXPECT_EQ(text, kUnreadableText);
    EXPECT_EQ(markAndRead('%', false), std::string("%\x10\0", 3));
    // The only file operations were the test's own writes of the fixtures.
    EXPECT_EQ(faults::count(), 0);
}

// Keys marked without a rendering just before (those a stopped run noted, for the next run to
// mark) may since name something else: only a record with a mail status code is written.
TEST_F(MarkRead, KeyAloneMarksOnlyARecordWithAMailStatus) {
    const OneMessage s = storeWith(with(mail("A", "B", "S", {PfcBlock::text("b")}), '%'));
    const std::uint32_t folderKey = s.builder.keyOf(2);  // the folder "Mail"
    std::string noMail = s.file;
    noMail[s.builder.offsetOf(s.item) + 14] = 'A';
    const struct {
        const char* name;
        const std::string& file;
        std::uint32_t key;
    } cases[] = {{"a folder", s.file, folderKey},
                 {"an item whose status is no mail code", noMail, s.builder.keyOf(s.item)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "user";
        qb::test::writeFile(path, c.file);
        {
            BinaryFile f(path, OpenMode::ReadWrite);
            EXPECT_FALSE(markItemRead(f, c.key));
        }
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
        EXPECT_TRUE(qb::test::readFile(path) == c.file) << "the record was written";
    }
}

TEST_F(MarkRead, MessageWhosePackedBodyDoesNotInflateIsNotMarked) {
    const OneMessage s = storeWith(with(mail("A", "B", "S", packedBody("not a deflate stream")), '%'));
    std::string text;
    // '%' would become '&' after a whole rendering, so the unchanged file is due to the body
    // alone.
    EXPECT_TRUE(afterRendering(s.file, s.builder.keyOf(s.item), true, &text) == s.file);
    EXPECT_EQ(text, kUnreadableText);
}

// A damaged item is shown as far as it reads, but its store is not written.
TEST_F(MarkRead, DamagedItemIsNotMarked) {
    const OneMessage base =
        storeWith(with(mail("Alice", "Bob", "Hi", {PfcBlock::text("first"), PfcBlock::text("second")}), '%'));
    const std::uint32_t s = base.builder.offsetOf(base.item);
    const std::uint32_t content = base.builder.offsetOf(base.builder.contentOf(base.item));
    const std::uint32_t headerLength = static_cast<std::uint8_t>(base.file[content + 12]) |
                                       (static_cast<std::uint8_t>(base.file[content + 13]) << 8);
    const std::uint32_t block2 = content + 8 + headerLength + 24 + 5;
    struct Case {
        const char* name;
        std::uint64_t at;
        std::uint32_t value;
        std::string text;
    };
    const Case cases[] = {
        {"block length below 24", block2 + 4, 23, "Hi\r\nFrom: Alice\r\nTo: Bob\r\n\r\nfirst"},
        {"header field past the end", content + 58, 0xFFFFFF, "\r\n"},
        {"content reference to a free entry", s + 114, 0, std::string(kUnreadableText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = base.file;
        // Three bytes are written for the 16-bit block length as well; the third, 0, falls just
        // behind it and does not affect the outcome, since reading stops at the bad length.
        putU24At(file, c.at, c.value);
        std::string text;
        EXPECT_TRUE(afterRendering(file, base.builder.keyOf(base.item), true, &text) == file);
        EXPECT_EQ(text, c.text);
    }
}

}  // namespace
}  // namespace qb::pfc::test
