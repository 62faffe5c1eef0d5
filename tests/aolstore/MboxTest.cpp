// The pieces of an mbox message that no mail reader forgives: dates, header lines, quoting.
#include <gtest/gtest.h>

#include <tuple>

#include "app/cli/Mbox.h"

namespace qb::cli {
namespace {

TEST(Mbox, StoreDatesOfTheCalendarOnly) {
    struct Case {
        const char* text;
        std::optional<StoreDate> date;
    };
    const Case cases[] = {
        {"03/10/98", StoreDate{1998, 3, 10}},
        {"12/31/69", StoreDate{2069, 12, 31}},
        {"01/01/70", StoreDate{1970, 1, 1}},
        {"02/29/2000", StoreDate{2000, 2, 29}},
        {"3/1/05", StoreDate{2005, 3, 1}},
        {"02/29/99", std::nullopt},
        {"13/01/98", std::nullopt},
        {"00/10/98", std::nullopt},
        {"03/10/998", std::nullopt},
        {"03/10", std::nullopt},
        {"", std::nullopt},
        {"March 10", std::nullopt},
        {"03/1x/98", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto date = parseStoreDate(c.text);
        ASSERT_EQ(date.has_value(), c.date.has_value()) << c.text;
        if (date) {
            EXPECT_EQ(std::tie(date->year, date->month, date->day),
                      std::tie(c.date->year, c.date->month, c.date->day))
                << c.text;
        }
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
              "From Al Thu Jan  1 00:00:00 1970\nFrom: Al\nSubject: S\nMIME-Version: 1.0\n"
              "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n"
              ">From now\n>>From then\n>>From\nFrom\n From x\n\n");
}

}  // namespace
}  // namespace qb::cli
