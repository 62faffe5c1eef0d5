/*
 * Checks how HTML message bodies become plain text, first on bare strings and then through a whole
 * rendered message. A body is judged to be HTML or not, then converted, and a long one is parsed
 * in pieces whose starting points are tested on their own. The last test instead builds a store in
 * memory, scans it into an index and renders the message by its key. Most tests walk a table of
 * inputs and exact results, so a new rule is covered by adding a row.
 */
#include <gtest/gtest.h>

#include "aolstore/format/HtmlPieces.h"
#include "aolstore/format/HtmlText.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcIndex.h"
#include "support/PfcFixtures.h"

namespace qb::pfc::test {
namespace {

using samples::PfcBlock;
using samples::PfcBuilder;
using samples::PfcMail;

// Letters as the clients and people write them: HTML only when the body is markup from its
// start, or a one-line fragment broken by <BR>; a letter that talks about tags is plain.
TEST(HtmlText, TellsHtmlBodiesFromLettersThatMentionTags) {
    struct Case {
        const char* body;
        bool html;
    };
    // Of the bodies that open with words, one line with two breaks is HTML, one line with a single
    // break is not, and three <br> spread over two lines are not either. DEL (\x7F) is a line
    // break in these bodies. A literal is split after \x7F where the text goes on with a letter
    // such as A, since a hex escape takes in each hex digit that follows it.
    const Case cases[] = {
        {"<HTML><FONT FACE=arial,helvetica><FONT  SIZE=2>Hi<BR>Anne</FONT></HTML>", true},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"><html><body>x", true},
        {"\xEF\xBB\xBF"
         "\r\n  <html lang=en>",
         true},
        {"\x7F<html\x7F"
         ">",
         true},
        {"<html/>", true},
        {"<FONT COLOR=\"#000080\" SIZE=2>Hi Bob,<BR>See you&nbsp;soon</FONT>", true},
        {"<B>Meeting moved</B> to Tuesday", true},
        {"<BR>", true},
        {"<P ALIGN=CENTER>Club news", true},
        {"<!-- saved from url=(0022)http://internet.e-mail -->\r\n<html>", true},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">x", true},
        {"Hi Bob,<BR>See you at noon.<BR>Anne", true},
        {"", false},
        {"a < b", false},
        {"a <b>bold</b> word", false},
        {"Hi Pat,\x7F"
         "To start the club page, type <html> on the first line, then <body>, and close "
         "them at the end: </body></html>.\x7F"
         "A line break is <br>.",
         false},
        {"Hi Pat, type <html> first and close with </html>.", false},
        {"<grin> Got your letter.\r\nSee you", false},
        {"<htmlx>", false},
        {"<bob@example.com> wrote:\r\n> <b>hi</b>", false},
        {"html>", false},
        {"Use <br> for a line break,\x7F"
         "and <br><br> for two.",
         false},
        {"Hi Bob,<BR>See you.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isHtmlBody(c.body), c.html) << c.body;
}

// The results are compared whole, so blanks and line breaks at either end count: a closing
// paragraph, heading or table leaves no line break after it.
TEST(HtmlText, MakesTheTextAMemoWants) {
    struct Case {
        const char* name;
        std::string html;
        std::string text;
    };
    // A list marker takes four columns and a nested list is indented by four more, so the inner
    // bullet has six blanks before it; start=3 numbers the outer items 3 and 4 while the inner
    // list begins at 1. A paragraph asks for an empty line rather than adding one, which is why
    // <br><br><p> gives a single empty line. The reference &#150; becomes U+2013 because HTML
    // reads the numbers 128 to 159 as code page 1252.
    const Case cases[] = {
        {"an AOL body",
         "<HTML><FONT FACE=arial,helvetica><FONT  SIZE=2>Hello Bob,<BR><BR>See you &amp; Margaret "
         "on Saturday.<BR>Anne</FONT></HTML>",
         "Hello Bob,\r\n\r\nSee you & Margaret on Saturday.\r\nAnne"},
        {"paragraphs stand apart, divisions end lines",
         "<html><p>One</p><p>Two</p><div>Three</div>Four</html>", "One\r\n\r\nTwo\r\n\r\nThree\r\nFour"},
        {"white space and the client's line breaks fold into one space", "<html>  a\x7F  b\t\r\nc </html>",
         "a b c"},
        {"entities as the characters they name",
         "<html>&lt;tag&gt; &quot;q&quot; caf&eacute; &euro;5 &#8364; &hellip; &#x4E2D; &#150; "
         "&#x1F382;</html>",
         "<tag> \"q\" caf\u00E9 \u20AC"
         "5 \u20AC \u2026 \u4E2D \u2013 \U0001F382"},
        {"no-break spaces are spaces that do not fold", "<html>a&nbsp;&nbsp;b</html>", "a  b"},
        {"the text's own letters", "<html>Cr\u00EApes \u20AC \u201Cquoted\u201D \u4EAC</html>",
         "Cr\u00EApes \u20AC \u201Cquoted\u201D \u4EAC"},
        {"a link's address after its text",
         "<html>See <a href=\"http://www.example.com/x\">our site</a>.</html>",
         "See our site <http://www.example.com/x>."},
        {"but not when the text is the address",
         "<html><a href=\"http://a.example/\">http://a.example/</a> <A HREF=\"mailto:bob@example.com\">"
         "bob@example.com</A> <a href=\"#top\">top</a></html>",
         "http://a.example/ bob@example.com top"},
        {"a link without text shows its address, a blank before it",
         "<html><a href=\"http://x.example\"></a> and see<a href=\"http://y.example\"></a></html>",
         "http://x.example and see http://y.example"},
        {"head, scripts, styles and comments are no text",
         "<html><head><title>T</title><style>p{}</style></head><body>x<!-- c "
         "--><script>y()</script></body></html>",
         "x"},
        {"tag soup reads as a browser reads it", "<HTML><B>bold <I>both</B> italic</I><P>unclosed<P>again",
         "bold both italic\r\n\r\nunclosed\r\n\r\nagain"},
        {"preformatted text keeps its lines and blanks", "<html><pre>a\n  b   c</pre>d</html>",
         "a\r\n  b   c\r\n\r\nd"},
        {"table rows on lines, cells apart", "<html><table><tr><td>a<td>b</tr><tr><td>c</table></html>",
         "a b\r\nc"},
        {"list items behind bullets and numbers, nested ones indented",
         "<html>Seeds:<ul><li>beans<li>peas<ul><li>sugar snap</ul></ul><ol start=3><li>sow<li>water"
         "<ol><li>daily</ol></ol>Done</html>",
         "Seeds:\r\n\r\n  \u2022 beans\r\n  \u2022 peas\r\n      \u2022 sugar snap\r\n\r\n 3. sow\r\n 4. "
         "water\r\n"
         "     1. daily\r\n\r\nDone"},
        {"an item outside a list still has its bullet", "<html><li>alone</li>next</html>",
         "  \u2022 alone\r\n\r\nnext"},
        {"quotes behind > per level",
         "<html>Bob wrote:<blockquote>Fine.<br>See you<blockquote>Lunch?</blockquote></blockquote>Yes</html>",
         "Bob wrote:\r\n\r\n> Fine.\r\n> See you\r\n>\r\n> > Lunch?\r\n\r\nYes"},
        {"headings stand apart, a rule is a line", "<html><h1>News</h1>Text<hr>After<h2>More</h2></html>",
         "News\r\n\r\nText\r\n----------------------------------------\r\nAfter\r\n\r\nMore"},
        {"a definition under its term", "<html><dl><dt>Term<dd>Meaning</dl></html>", "Term\r\n    Meaning"},
        {"the client's empty lines stay, paragraphs add none to them", "<html>Hi,<br><br><p>Text</p></html>",
         "Hi,\r\n\r\nText"},
        {"a picture by its alternative text", "<html>logo: <img src=x.gif alt=\"Millbrook\"></html>",
         "logo: Millbrook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(htmlToText(c.html), c.text);
    }
}

// The 100,000 <div> and <b> tags are never closed, so they nest inside one another, and a walk
// that called itself per element would need as many stack frames. The empty divisions around the
// one word may leave no line breaks.
TEST(HtmlText, DeepNestingNeedsNoDeepStack) {
    std::string html = "<html>";
    for (int i = 0; i < 50000; ++i) html += "<div><b>";
    html += "deep";
    EXPECT_EQ(htmlToText(html), "deep");
}

// A long body is parsed in pieces of 1,000 start tags. A cut never falls inside a comment, a
// style or script, or a tag, whose insides would then read as text: the hidden paragraphs stand
// where the 1,000th tag would otherwise fall.
TEST(HtmlText, LongBodiesLeakNothingWhereTheyAreCut) {
    // Each entry holds two <p> tags that are no markup where they stand. The picture has an empty
    // alt so that it adds no text of its own.
    const std::string hiders[] = {
        "<!-- <p>HIDDEN</p><p>HIDDEN</p> -->",
        "<script>document.write('<p>HIDDEN</p><p>HIDDEN</p>');</script>",
        "<style>/* <p>HIDDEN</p><p>HIDDEN */ p { color: red }</style>",
        "<img alt=\"\" title=\"<p>HIDDEN</p><p>HIDDEN</p>\">",
    };
    for (const std::string& hider : hiders) {
        // <html>, <body> and 997 paragraphs make 999 start tags ahead of the hider. Counting the
        // comment's two <p> as markup would make the second one tag 1,001, where the next piece
        // would start; with 998 paragraphs it would be the first. The later values put the hider
        // just behind the cut.
        for (int before = 997; before <= 1000; ++before) {
            std::string html = "<html><body>";
            for (int i = 0; i < 1100; ++i) {
                if (i == before) html += hider;
                html += "<p>para " + std::to_string(i) + "</p>";
            }
            const std::string text = htmlToText(html);
            EXPECT_EQ(text.find("HIDDEN"), std::string::npos) << hider << " after " << before;
            // The paragraphs around the cut must keep exactly one empty line between them, so
            // joining the pieces may neither add nor lose a line break.
            EXPECT_NE(text.find("para 998\r\n\r\npara 999\r\n\r\npara 1000"), std::string::npos)
                << hider << before << text.substr(text.find("para 997"), 80);
        }
    }
    // A newsletter of a MiB: many pieces, each of its comments and scripts as hidden as the rest.
    std::string newsletter = "<html><head><style>td { x: '<p>HIDDEN' }</style></head><body>";
    // A story takes about 130 bytes, so a MiB holds some 8,000 of them, each with five start tags
    // that count and two hidden ones.
    for (int i = 0; newsletter.size() < 1024 * 1024; ++i)
        newsletter += "<table><tr><td><!-- <div>HIDDEN --><a href=\"http://n.example/" + std::to_string(i) +
                      "\">Story " + std::to_string(i) +
                      "</a><script>x('<b>HIDDEN')</script></td></tr></table>";
    const std::string text = htmlToText(newsletter);
    EXPECT_EQ(text.find("HIDDEN"), std::string::npos);
    // The number stands in both the link and its text, so this match shows that a story far into
    // the body kept the two together.
    EXPECT_NE(text.find("Story 5000 <http://n.example/5000>"), std::string::npos);
}

// Where the parser sees markup, the cuts go on, so that no piece takes in more tags than its
// share (the parser's time grows with the square of their nesting); where it sees a comment, a
// script or a value, none falls.
TEST(HtmlText, PiecesAreCutWhereTheParserSeesMarkup) {
    // Two tags per piece make a cut visible in a string of a few bytes, and the byte limit of 1
    // MiB is far too large to cause one here.
    const PieceLimits two{.startTags = 2, .bytes = 1 << 20};
    struct Case {
        const char* name;
        std::string html;
        // Byte offsets at which the pieces begin; the first is 0 even when nothing is cut.
        std::vector<std::size_t> starts;
    };
    const std::string tags = "<b><b><b>";  // at 0, 3, 6 behind what goes first
    // A piece ends before the tag that would exceed its limit, so plain tags are cut at 6, the
    // third <b>. With the quoted value in front, 14 bytes long, <a> is the first tag and the <b>
    // at 14 the second, which puts the cut at 17; counting the quoted tags would put it earlier. A
    // comment adds no tag to the count, so the cut there is at 15 + 6 = 21.
    const Case cases[] = {
        {"plain tags", tags, {0, 6}},
        {"an \"=\" that starts an attribute is its name", "<a =\"x>" + tags, {0, 10}},
        {"a quoted value hides what it holds", "<a t=\"<b><b>\">" + tags, {0, 17}},
        {"an empty comment ends at once", "<!-->" + tags, {0, 11}},
        {"a comment to its end", "<!-- <b><b> -->" + tags, {0, 21}},
        {"a comment that never ends hides the rest", "<!-- " + tags, {0}},
        {"a script to its end tag", "<script><b></b></SCRIPT >" + tags, {0, 28}},
        {"a style in SVG holds markup", "<svg><style><b><b></style>", {0, 12}},
        {"a tag that never closes hides the rest", "<a t=\"" + tags, {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(htmlPieceStarts(c.html, two), c.starts) << c.name;
}

// In a message, only the body is converted, and only when it is HTML; attachment lines stay
// as they are, and so does a packed body's text once inflated.
TEST(HtmlText, RendererConvertsHtmlBodiesOnly) {
    const std::string html = "<HTML>Dear Bob,<BR>the &lt;roses&gt; came.</HTML>";
    // The subject holds a tag too and has to come out as written, since conversion starts at the
    // body.
    const std::string head = "S <b>\r\nFrom: A\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<PfcBlock> blocks;
        std::string body;
    };
    // Cutting the HTML after 20 bytes splits the word "the", so the second block begins with plain
    // letters and the blocks have to be joined before the body is judged. An attachment line ahead
    // of the body does not stop the body from being recognized as HTML.
    const Case cases[] = {
        {"HTML in one text block", {PfcBlock::text(html)}, "Dear Bob,\r\nthe <roses> came."},
        {"HTML in two text blocks",
         {PfcBlock::text(html.substr(0, 20)), PfcBlock::text(html.substr(20))},
         "Dear Bob,\r\nthe <roses> came."},
        {"an attachment line before it",
         {PfcBlock::attachment("a <b>.txt", 10), PfcBlock::text(html)},
         "File: a <b>.txt (10 bytes)\r\n\r\nDear Bob,\r\nthe <roses> came."},
        {"a packed HTML body", samples::laterClientBody(html), "Dear Bob,\r\nthe <roses> came."},
        {"a letter about tags keeps its words and lines",
         {PfcBlock::text("Hi Pat,\x7F"
                         "type <html> first, then <body>; end with </html>.\x7F"
                         "Bye")},
         "Hi Pat,\r\ntype <html> first, then <body>; end with </html>.\r\nBye"},
        {"a fragment in the tags of the clients",
         {PfcBlock::text("<FONT COLOR=\"#000080\" SIZE=2>Hi &amp; bye<BR>Anne</FONT>")},
         "Hi & bye\r\nAnne"},
        {"plain text with tags stays as it is",
         {PfcBlock::text("1 < 2 and <b>bold</b> &amp;\x7Fnext")},
         "1 < 2 and <b>bold</b> &amp;\r\nnext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PfcBuilder b;
        PfcMail m;
        m.from = "A";
        m.subject = "S <b>";
        m.blocks = c.blocks;
        const auto item = b.addMail(b.addFolder(PfcBuilder::kRoot, "Mail"), m);
        const std::string file = b.build();
        const RenderedMessage r = renderMessage(bytesOf(file), PfcIndex::scan(bytesOf(file)), b.keyOf(item));
        EXPECT_EQ(r.text, head + c.body);
        EXPECT_FALSE(r.damage);
    }
}

}  // namespace
}  // namespace qb::pfc::test
