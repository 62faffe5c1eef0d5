/*
 * Feeds OutBox memo texts to parseOutboxMemo and compares the recipient, Cc, subject and body it
 * returns. A table covers the header keywords, the line-end rules and the reasons a memo yields no
 * letter, each row parsed with an empty signature so that the expected body is the memo's own
 * text. Two further tests cover what the table leaves out: how a signature is joined to the body,
 * and bytes beyond ASCII. The parser is called afresh for each memo, so no test depends on
 * another.
 */
#include <gtest/gtest.h>

#include "transfer/OutboxMemoParser.h"

namespace qb {
namespace {

struct Case {
    const char* name;
    std::string memo;
    // In order: To, Cc, Subject, Body, whether a recipient line was found, and why there is no
    // letter. The flag and the reason are separate: a bare "to:" expects true together with
    // EmptyRecipient. Rows that leave the reason out expect its default value.
    OutgoingFields expected;
};

TEST(OutboxMemoParser, HeaderLinesAndBody) {
    // Two rules are easiest to see in numbers. A line starting with "kop" loses its first six
    // characters whatever they are: "Kopie: grete" drops "Kopie:" and "kopxyz  eva" drops
    // "kopxyz", leaving "grete" and "eva" after trimming, while a bare "Kop" has nothing left and
    // so clears an earlier Cc. Only six lines are searched, so "to: ok" on the sixth counts and
    // "to: late" on the seventh does not.
    const Case cases[] = {
        {"capital keyword, mixed-case subject, body after the empty line",
         "TO: bob@example.com\r\nSubJect: Lunch\r\n\r\nSee you at noon",
         {"bob@example.com", "", "Lunch", "See you at noon", true}},
        {"values are trimmed of spaces, their case kept",
         "to:   Bob@Example.com  \r\nsub:  Hi There \r\n\r\nx",
         {"Bob@Example.com", "", "Hi There", "x", true}},
        {"the last matching line wins",
         "to: first\r\nto: second\r\n\r\nbody",
         {"second", "", "", "body", true}},
        {"French words",
         "a: marie\r\ncc: paul\r\nsujet: Bonjour\r\n\r\nSalut",
         {"marie", "paul", "Bonjour", "Salut", true}},
        {"suj: is French too", "a:x\r\nsuj:y\r\n\r\n", {"x", "", "y", "", true}},
        {"German words; kop skips six characters, colon or not",
         "An: hans\r\nKopie: grete\r\nThema: Treffen\r\n\r\nHallo",
         {"hans", "grete", "Treffen", "Hallo", true}},
        {"kop with three other characters", "an: h\r\nkopxyz  eva\r\n\r\n", {"h", "eva", "", "", true}},
        {"kop line shorter than six characters gives an empty Cc",
         "cc: old\r\nKop\r\nto: t\r\n\r\nb",
         {"t", "", "", "b", true}},
        {"to: with nothing after it still counts as a recipient line",
         "to:\r\nsubject: s\r\n\r\nbody",
         {"", "", "s", "body", true, NoLetter::EmptyRecipient}},
        {"a keyword must start its line",
         " to: bob\r\n\r\nbody",
         {"", "", "", "", false, NoLetter::NoRecipientLine}},
        {"no recipient: Cc and Subject kept, no body",
         "cc: c\r\nsubject: s\r\n\r\nbody",
         {"", "c", "s", "", false, NoLetter::NoRecipientLine}},
        {"the seventh line is not examined",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nto: late\r\n\r\nbody",
         {"", "", "", "", false, NoLetter::NoRecipientLine}},
        {"nor is a seventh line that ends the memo",
         "1\n2\n3\n4\n5\n6\nto: late",
         {"", "", "", "", false, NoLetter::NoRecipientLine}},
        {"the sixth line still is",
         "1\r\n2\r\n3\r\n4\r\n5\r\nto: ok\r\n\r\nbody",
         {"ok", "", "", "body", true}},
        {"a header on the last line without CR LF is ignored",
         "subject: s\r\nto: bob",
         {"", "", "s", "", false, NoLetter::RecipientOnLastLine}},
        {"line feeds alone end lines too; the body gets CR LF",
         "to: bob\nsubject: s\n\nbody\nmore\n",
         {"bob", "", "s", "body\r\nmore\r\n", true}},
        {"CR LF and line feeds mixed",
         "To: bob\r\nSubject: s\n\r\nline1\nline2\r\nline3",
         {"bob", "", "s", "line1\r\nline2\r\nline3", true}},
        {"a lone CR ends no line",
         "to: bob\rsubject: s\r\n\r\nbody",
         {"bob\rsubject: s", "", "", "body", true}},
        {"no line break at all", "to: bob", {"", "", "", "", false, NoLetter::RecipientOnLastLine}},
        {"an empty first line of a line feed joins the second too",
         "\nto: bob\n\nbody",
         {"", "", "", "", false, NoLetter::NoRecipientLine}},
        {"an empty first line joins the second, which then matches nothing",
         "\r\nto: bob\r\nsubject: s\r\n\r\nbody",
         {"", "", "s", "", false, NoLetter::NoRecipientLine}},
        {"an empty line inside the header joins the next line",
         "to: bob\r\n\r\nsubject: late\r\n\r\nbody",
         {"bob", "", "", "subject: late\r\n\r\nbody", true}},
        {"no empty line: the body is what follows the last header line",
         "to: bob\r\nsubject: s\r\nHello Bob\r\nBye",
         {"bob", "", "s", "Hello Bob\r\nBye", true}},
        {"no empty line and nothing after the headers", "to: bob\r\n", {"bob", "", "", "", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole result at once, so a field filled by mistake fails the row too; being
        // an EXPECT, it lets the remaining rows run.
        EXPECT_EQ(parseOutboxMemo(c.memo, ""), c.expected);
    }
}

TEST(OutboxMemoParser, SignatureFollowsTheBodyAfterCrLf) {
    const auto fields = parseOutboxMemo("to: bob\r\n\r\nHello", "--\r\nAnn");
    // The parser supplies the CR LF between "Hello" and "--"; the signature's own line break
    // passes through unchanged.
    EXPECT_EQ(fields.Body, "Hello\r\n--\r\nAnn");
    // Without a recipient there is no body, so no signature either.
    EXPECT_EQ(parseOutboxMemo("hello\r\n\r\nworld", "--\r\nAnn").Body, "");
}

TEST(OutboxMemoParser, NonAsciiBytesNeitherMatchNorBreakTheScan) {
    // cp1252 capitals do not lower-case into a keyword; the values travel byte for byte.
    const auto fields =
        parseOutboxMemo("\xC0: x\r\na: Ren\xE9\r\nsujet: \xC9t\xE9\r\n\r\n\xE0 bient\xF4t", "");
    // The recipient comes from the second line, which shows that the unmatched first line did not
    // stop the search.
    EXPECT_EQ(fields.To, "Ren\xE9");
    EXPECT_EQ(fields.Subject, "\xC9t\xE9");
    EXPECT_EQ(fields.Body, "\xE0 bient\xF4t");
}

}  // namespace
}  // namespace qb
