// A letter's text as a person meets it: `show`, its JSON, the mbox `export` and the memo a
// transfer writes carry the same words in the same order, with no markup or script left over
// and the marks of the letter's structure in place. Each case is the smallest body that once
// went wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/Charset.h"
#include "platform/Cp1252.h"
#include "support/MboxReadBack.h"
#include "support/TransferFixture.h"

namespace qb::test {
namespace {

struct LetterCase {
    const char* name;
    std::vector<samples::PfcBlock> blocks;
    std::vector<std::string> kept;  // in this order, UTF-8
    std::vector<std::string> junk;  // none of these
};

std::vector<LetterCase> letterCases() {
    using samples::PfcBlock;
    return {
        {"a plain letter about tags",
         {PfcBlock::text("Hi Pat,\x7F"
                         "To start the club page, type <html> on the first line, then <body>, and "
                         "close them at the end: </body></html>.\x7F"
                         "A line break is <br>.")},
         {"Hi Pat,\nTo start the club page, type <html> on the first line, then <body>, and close them at "
          "the "
          "end: </body></html>.\nA line break is <br>."},
         {}},
        {"characters beyond code page 1252",
         {PfcBlock::text("Happy birthday Jenny! \U0001F382 Love, Dad \u2764")},
         {"Happy birthday Jenny! \U0001F382 Love, Dad \u2764"},
         {"??"}},
        {"CJK in a packed HTML body",
         samples::laterClientBody("<HTML>Greetings from Kyoto: \u4EAC\u90FD</HTML>"),
         {"Greetings from Kyoto: \u4EAC\u90FD"},
         {"<HTML>"}},
        {"a body that declares UTF-8",
         {PfcBlock::text("<html><meta charset=utf-8><body>It\u2019s \u201Cfine\u201D</body></html>")},
         {"It\u2019s \u201Cfine\u201D"},
         {"\u00E2\u20AC"}},
        {"a fragment in the clients' tags",
         {PfcBlock::text("<FONT COLOR=\"#000080\" SIZE=2>Tom &amp; Jerry<BR>Anne</FONT>")},
         {"Tom & Jerry\nAnne"},
         {"<FONT", "&amp;", "<BR>"}},
        {"the marks of structure",
         {PfcBlock::text("<HTML>Agenda:<UL><LI>seeds<LI>tools<OL><LI>rake</OL></UL><BLOCKQUOTE>Bring "
                         "gloves</BLOCKQUOTE><HR>See<A HREF=\"http://club.example/\"></A></HTML>")},
         {"Agenda:\n\n  \u2022 seeds\n  \u2022 tools\n     1. rake\n\n> Bring gloves\n\n----------",
          "\nSee http://club.example/"},
         {"<"}},
    };
}

struct CliResult {
    int status = -1;
    std::string out;
};

CliResult runCli(const Installation& inst, const std::string& args) {
    const auto out = inst.dir / "cli.out";
    const std::string command = std::string("'") + QB_CLI_PATH + "' --settings '" + inst.iniPath().string() +
                                "' " + args + " >'" + out.string() + "' 2>/dev/null </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out)};
}

std::string withoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Where each kept text is found, in order, and no junk: empty when all is well.
std::string problems(const std::string& where, const std::string& text, const LetterCase& c,
                     bool cp1252 = false) {
    std::string found;
    std::size_t at = 0;
    for (const std::string& kept : c.kept) {
        const std::string wanted = cp1252 ? toCp1252Nearest(kept).bytes : kept;
        const std::size_t next = text.find(wanted, at);
        if (next == std::string::npos) found += where + " lacks \"" + wanted + "\" (in order)\n";
        at = next == std::string::npos ? at : next + wanted.size();
    }
    for (const std::string& junk : c.junk)
        if (text.find(junk) != std::string::npos) found += where + " holds \"" + junk + "\"\n";
    return found.empty() ? found : found + "in: " + text + "\n";
}

TEST(LetterText, ShowExportAndMemosCarryTheWholeText) {
    TransferStore store = transferStore();
    const std::vector<LetterCase> cases = letterCases();
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        samples::PfcMail m;
        m.from = "Ann";
        m.to = "jdoe";
        m.subject = "Case " + std::to_string(i);
        m.status = '#';
        m.blocks = cases[i].blocks;
        // Headers that once made defects in the mbox: a display name beyond ASCII, a list with
        // a quoted name and a screen name, a later client's date.
        if (i == 1) {
            m.from = "Ren\xE9 M\xFCller <rene@example.com>";
            m.cc = "\"Doe, Jane\" <jane@example.com>, Joe Blow";
            m.date = "12/2/2001 6:18:53 PM Eastern Standard Time";
        }
        keys.push_back(std::to_string(store.builder.keyOf(store.builder.addMail(store.mail, m))));
    }
    Installation inst;
    layOutTransfer(inst, store.builder, transferMemoPad());

    const CliResult exported = runCli(inst, "export Mail");
    ASSERT_EQ(exported.status, 0);
    // Every message parses without a defect.
    writeFile(inst.dir / "mail.mbox", exported.out);
    EXPECT_EQ(readBackProblems(cli::Json(cases.size() + 3), {inst.dir / "mail.mbox"}), "");
    std::string list;
    for (const std::string& key : keys) list += (list.empty() ? "" : ",") + key;
    const CliResult carried = runCli(inst, "transfer --receive-only --keys " + list);
    ASSERT_EQ(carried.status, 0) << carried.out;
    std::vector<std::string> memoTexts;
    for (const MemoRecord& memo : readMemos(inst.memoPadOf("JoDoe"), "JoDoe"))
        if (memo.category == kInBox) memoTexts.push_back(withoutCr(memo.text));
    ASSERT_EQ(memoTexts.size(), cases.size());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LetterCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const CliResult shown = runCli(inst, "show " + keys[i]);
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(problems("show", shown.out, c), "");
        const CliResult json = runCli(inst, "show --json " + keys[i]);
        EXPECT_NE(json.out.find("\"text\": \"Case " + std::to_string(i)), std::string::npos) << json.out;
        // The JSON string holds the text as show prints it (its line breaks escaped).
        std::string escaped;
        for (const char ch : shown.out.substr(0, shown.out.size() - 1))
            escaped += ch == '\n' ? std::string("\\n") : ch == '"' ? std::string("\\\"") : std::string(1, ch);
        EXPECT_NE(json.out.find(escaped), std::string::npos) << json.out;

        const std::size_t from = exported.out.find("Subject: Case " + std::to_string(i) + "\n");
        ASSERT_NE(from, std::string::npos);
        const std::string message = exported.out.substr(from, exported.out.find("\nFrom ", from) - from);
        EXPECT_EQ(problems("export", message, c), "");
        EXPECT_EQ(problems("the memo", memoTexts[i], c, true), "");
    }
    // The memos lack four characters of the letters: the cake, the heart and Kyoto's two.
    EXPECT_NE(carried.out.find("\n4 characters of the messages"), std::string::npos) << carried.out;
}

}  // namespace
}  // namespace qb::test
