// The pieces of an mbox message that no mail reader forgives: dates, header lines, quoting.
#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <tuple>

#include "aolstore/format/FolderListing.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/Mbox.h"
#include "samples/LargeInstallation.h"

namespace qb::cli {
namespace {

// Every form of date the clients store gives the Date header and the From line's time.
TEST(Mbox, StoreDatesInEveryFormTheClientsWrite) {
    struct Case {
        const char* text;
        const char* header;  // nothing: no date of the calendar
        const char* fromLine;
    };
    const Case cases[] = {
        {"03/10/98", "Tue, 10 Mar 1998 00:00:00 -0000", "Tue Mar 10 00:00:00 1998"},
        {"12/31/69", "Tue, 31 Dec 2069 00:00:00 -0000", "Tue Dec 31 00:00:00 2069"},
        {"01/01/70", "Thu, 1 Jan 1970 00:00:00 -0000", "Thu Jan  1 00:00:00 1970"},
        {"02/29/2000", "Tue, 29 Feb 2000 00:00:00 -0000", "Tue Feb 29 00:00:00 2000"},
        {"3/1/05", "Tue, 1 Mar 2005 00:00:00 -0000", "Tue Mar  1 00:00:00 2005"},
        {"12/2/2001 6:18:53 PM Eastern Standard Time", "Sun, 2 Dec 2001 18:18:53 -0500",
         "Sun Dec  2 18:18:53 2001"},
        {"01-12-02 18:18:53 EST", "Sun, 2 Dec 2001 18:18:53 -0500", "Sun Dec  2 18:18:53 2001"},
        {"7/4/2003 12:05:00 AM Pacific Daylight Time", "Fri, 4 Jul 2003 00:05:00 -0700",
         "Fri Jul  4 00:05:00 2003"},
        {"7/4/2003 12:05 PM", "Fri, 4 Jul 2003 12:05:00 -0000", "Fri Jul  4 12:05:00 2003"},
        {"2003-07-04 09:30:00 GMT", "Fri, 4 Jul 2003 09:30:00 +0000", "Fri Jul  4 09:30:00 2003"},
        {"02/29/99", nullptr, nullptr},
        {"13/01/98", nullptr, nullptr},
        {"00/10/98", nullptr, nullptr},
        {"03/10/998", nullptr, nullptr},
        {"03/10", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"March 10", nullptr, nullptr},
        {"03/1x/98", nullptr, nullptr},
        {"12/2/2001 25:18:53", nullptr, nullptr},
        {"12/2/2001 13:18:53 PM", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto date = parseStoreDate(c.text);
        ASSERT_EQ(date.has_value(), c.header != nullptr) << c.text;
        if (!date) continue;
        EXPECT_EQ(dateHeaderValue(*date), c.header) << c.text;
        EXPECT_EQ(fromLineDate(*date), c.fromLine) << c.text;
    }
}

// Only a display name is ever encoded; an address stays as it is, and a screen name is an
// address at the service.
TEST(Mbox, AddressHeadersKeepEveryAddress) {
    struct Case {
        std::string value;
        std::string line;
    };
    const Case cases[] = {
        {"JoeBlow", "To: JoeBlow@aol.com\n"},
        {"Joe Blow", "To: Joe Blow <JoeBlow@aol.com>\n"},
        {"jane@example.com", "To: jane@example.com\n"},
        {"Ren\xE9 M\xFCller <rene@example.com>", "To: =?UTF-8?B?UmVuw6kgTcO8bGxlcg==?= <rene@example.com>\n"},
        {"\"Doe, Jane\" <jane@example.com>, Bob, ann@example.org",
         "To: \"Doe, Jane\" <jane@example.com>,\n Bob@aol.com,\n ann@example.org\n"},
        {"jane@example.com (Jane Doe)", "To: Jane Doe <jane@example.com>\n"},
        {"J. Doe <jd@example.com>", "To: \"J. Doe\" <jd@example.com>\n"},
        {"Bob <bob>", "To: Bob <bob@aol.com>\n"},
        {" , ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        appendAddressHeader(line, "To", c.value);
        EXPECT_EQ(line, c.line) << c.value;
    }
}

TEST(Mbox, HeaderLinesStayOnTheirLineAndInAscii) {
    struct Case {
        std::string value;
        std::string line;
    };
    const Case cases[] = {
        {"Hi there", "Subject: Hi there\n"},
        {"", ""},
        {"  ", ""},
        // A line break in a stored field must not start a header of its own.
        {"Two\r\nBcc: all@example.org", "Subject: Two  Bcc: all@example.org\n"},
        {"Caf\xE9", "Subject: =?UTF-8?B?Q2Fmw6k=?=\n"},
        // Long texts become several encoded words, never cutting a character.
        {std::string(44, 'a') + "\xE9" + "b",
         "Subject: =?UTF-8?B?YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE=?=\n "
         "=?UTF-8?B?w6li?=\n"},
    };
    const auto headerLine = [](std::string_view value) {
        std::string line;
        appendHeaderLine(line, "Subject", value);
        return line;
    };
    for (const Case& c : cases) EXPECT_EQ(headerLine(c.value), c.line) << c.value;
    // A text too long for one header line: encoded words, each on a line of its own, none
    // longer than the 75 characters they may have.
    const std::string folded = headerLine(std::string(1000, 'x'));
    EXPECT_EQ(folded.find('\n'), 81u);
    for (std::size_t at = 0, next; (next = folded.find('\n', at)) != std::string::npos; at = next + 1)
        EXPECT_LE(next - at, 81u);
}

TEST(Mbox, BodyLinesThatLookLikeAFromLineAreQuoted) {
    const MboxHeaders headers{.status = '%', .from = "Al", .subject = "S"};
    const pfc::RenderedMessage rendered{
        "S\r\nFrom: Al\r\n\r\nFrom now\r\n>From then\r\n>>From\r\nFrom\r\n From x", "S\r\n", {}, 15};
    std::string message;
    appendMboxMessage(message, headers, rendered);
    EXPECT_EQ(message,
              "From Al@aol.com Thu Jan  1 00:00:00 1970\nFrom: Al@aol.com\nSubject: S\nMIME-Version: 1.0\n"
              "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n"
              ">From now\n>>From then\n>>From\nFrom\n From x\n\n");
}

// No line of a message may pass 998 characters or hold NUL: such a body goes quoted-printable,
// in lines of 76, NUL left out, and no line of it can pass for a From line.
TEST(Mbox, LongLinesAndNulGoQuotedPrintable) {
    const MboxHeaders headers{.status = '%', .from = "Al", .subject = "S"};
    const std::string longLine = "From " + std::string(1000, 'x') + " caf\u00E9 =";
    const pfc::RenderedMessage rendered{
        "S\r\n\r\n" + longLine + std::string("\r\nnul\0here \r\n>quote", 19), "S\r\n", {}, 5};
    std::string message;
    appendMboxMessage(message, headers, rendered);
    const std::size_t body = message.find("\n\n") + 2;
    EXPECT_NE(message.find("Content-Transfer-Encoding: quoted-printable\n\n"), std::string::npos);
    EXPECT_EQ(message.find('\0'), std::string::npos);
    for (std::size_t at = body, next; (next = message.find('\n', at)) != std::string::npos; at = next + 1) {
        const std::string_view line = std::string_view(message).substr(at, next - at);
        EXPECT_LE(line.size(), 76u) << line;
        EXPECT_FALSE(line.starts_with("From ") || line.starts_with(">")) << line;
    }
    EXPECT_NE(message.find("=46rom xxx"), std::string::npos);
    EXPECT_NE(message.find(" caf=C3=A9 =3D\n"), std::string::npos);
    EXPECT_NE(message.find("\nnulhere=20\n=3Equote\n\n"), std::string::npos);
}
// A store of thousands of messages is exported in batches, rendered side by side where the
// machine has the processors: the file is every message in folder and chain order, each as
// rendering it alone and writing it gives, and a sink that fails stops the export.
TEST(Mbox, ABatchedExportIsEveryMessageInOrder) {
    const std::string store = samples::buildLargeStore(samples::largeStorePlan(samples::LargeSize::Tenth));
    const pfc::PfcBytes file(std::span(reinterpret_cast<const std::uint8_t*>(store.data()), store.size()));
    const pfc::PfcIndex index = pfc::PfcIndex::scan(file);
    const pfc::FolderTree tree = pfc::readFolderTree(file, index);
    std::vector<std::size_t> folders;
    std::string expected;
    std::size_t messages = 0;
    pfc::MessageRenderer renderer(file, index);
    for (std::size_t f = 0; f < tree.entries.size(); ++f) {
        folders.push_back(f);
        for (const pfc::ListedItem& item : pfc::listFolderItems(file, index, tree.folderTable[f]).items) {
            const pfc::RenderedMessage& rendered = renderer.render(item.key);
            ASSERT_TRUE(rendered.whole()) << pfc::keyText(item.key);
            const pfc::ContentFields& c = renderer.fields();
            appendMboxMessage(expected,
                              {.status = pfc::recordStatus(file, pfc::offsetOfKey(item.key)),
                               .date = c.date,
                               .from = c.from,
                               .to = c.to,
                               .cc = c.cc,
                               .subject = c.subject},
                              rendered);
            ++messages;
        }
    }
    ASSERT_GT(messages, 3000u);
    std::string written;
    std::size_t pieces = 0, lastNumber = 0;
    const MboxExport result = exportMbox(
        file, index, tree, folders,
        [&](std::string_view piece) {
            written += piece;
            ++pieces;
        },
        [&](std::size_t number, std::size_t total) {
            EXPECT_EQ(number, lastNumber + 1);
            EXPECT_EQ(total, messages);
            lastNumber = number;
        });
    EXPECT_EQ(result.messages, messages);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(lastNumber, messages);
    EXPECT_GT(pieces, 1u);
    EXPECT_TRUE(written == expected) << written.size() << " bytes written, " << expected.size()
                                     << " expected";

    std::size_t accepted = 0;
    EXPECT_THROW(exportMbox(file, index, tree, folders,
                            [&](std::string_view) {
                                if (++accepted == 2) throw std::runtime_error("disk full");
                            }),
                 std::runtime_error);
    EXPECT_EQ(accepted, 2u);
}

}  // namespace
}  // namespace qb::cli
