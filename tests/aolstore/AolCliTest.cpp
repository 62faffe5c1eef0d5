/*
 * Runs the command line inside the test process against a small mail store in a temporary folder
 * and checks exit codes, standard output, standard error and the bytes left on disk. A test takes
 * the standard store or builds its own, writes it to the fixture's store path, runs commands and
 * compares text, often to the last byte. Damage is made by overwriting a few bytes of a built
 * store, so the expected offsets are computed from the builder instead of written down. Exit code
 * 0 means success, 1 a command that failed on its data or settings, 2 a command line that makes no
 * sense.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <cstdlib>
#include <sstream>

#include "AolFixture.h"
#include "aolstore/format/MessageKey.h"
#include "app/cli/Command.h"
#include "app/cli/Json.h"
#include "platform/BinaryFile.h"
#include "platform/DirectoryLock.h"
#include "support/MboxReadBack.h"

namespace qb {
namespace {

using cli::Json;
using pfc::keyText;
using test::expectedMessage;
using test::readBackProblems;

// googletest makes a new object of this class for each test, so each starts with its own folder,
// settings file and undamaged store, and none sees the bytes another has patched.
class AolCliTest : public test::AolFixture, public ::testing::Test {
protected:
    // Puts the global option with the settings file ahead of the command, then empties both
    // streams, so they hold the output of the latest run only. A test that compares two runs must
    // copy the first text before it starts the second.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", settings.file().string()});
        out.str({});
        err.str({});
        return cli::runCli(args, out, err);
    }
    // Every failure is one line on standard error that names the file or the setting and
    // says what is wrong with it; nothing goes to standard output.
    void expectFailure(const std::vector<std::string>& args, const std::string& part) {
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(out.str(), "");
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(err.str().rfind("quillbay-cli: ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(part), std::string::npos) << err.str();
        // The first line break must also be the last character, which makes the message exactly
        // one line. For empty text both sides would wrap to the same value, and it is the prefix
        // check above that rejects that case.
        EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
    }
    std::ostringstream out, err;
};

// The index counts folders from 0 in outline order, while the level tells the depth: Saved lies in
// Mail and Work in Saved, hence levels 1, 2 and 3. The last column is the key of the folder's
// first message, or 0 where it has none of its own.
TEST_F(AolCliTest, FoldersListsIndexLevelNameAndKey) {
    ASSERT_EQ(run({"folders"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "0\t1\tMail\t" + keyText(key(store.hi)) + "\n1\t2\tSaved\t" + keyText(key(store.work)) +
                  "\n2\t3\tWork\t0\n3\t1\tEmpty\t0\n4\t1\tIncoming FlashMail\t0\n5\t1\tOutgoing FlashMail\t" +
                  keyText(key(store.sent)) + "\n");
}

TEST_F(AolCliTest, FolderNamesPrintAsUtf8UnlessRaw) {
    pfc::test::StandardStore french = pfc::test::standardStore(samples::PfcBuilder::kOutgoingFrench);
    writeStore(french.builder.build());
    ASSERT_EQ(run({"folders"}), 0);
    // The store holds the accented letter as the single byte E0, which becomes the two bytes C3 A0
    // in UTF-8. The raw run below must give E0 back untouched.
    EXPECT_NE(out.str().find("\tCourrier \xC3\xA0 envoyer\t"), std::string::npos);
    ASSERT_EQ(run({"--raw", "folders"}), 0);
    EXPECT_NE(out.str().find("\tCourrier \xE0 envoyer\t"), std::string::npos);
}

TEST_F(AolCliTest, MessagesListsKeyStatusAndLineWithSubfoldersOnRequest) {
    ASSERT_EQ(run({"messages", "5"}), 0) << err.str();
    // Index 5 is the outgoing folder of the listing above. The name column is padded to ten
    // characters, so "Carol" gets five blanks and "Dave" six.
    EXPECT_EQ(out.str(), keyText(key(store.sent)) + "\t$\t07/04\tCarol     \tDone\n" +
                             keyText(key(store.unsent)) + "\t#\t07/04\tDave      \tPending\n");
    ASSERT_EQ(run({"messages", "0"}), 0);
    EXPECT_EQ(out.str(), keyText(key(store.hi)) + "\t%\t07/04\tBob       \tHi\n");
    // A folder with neither mail nor subfolders is no error: the command succeeds and prints
    // nothing.
    ASSERT_EQ(run({"messages", "--subfolders", "3"}), 0);
    EXPECT_EQ(out.str(), "");
    // Without a folder: every folder's, in outline order.
    std::string all;
    ASSERT_EQ(run({"folders"}), 0);
    // Copied because the next run empties the stream. Each folder takes one line, so the line
    // breaks give the number of folders to walk.
    const std::string outline = out.str();
    const auto folders = static_cast<std::size_t>(std::count(outline.begin(), outline.end(), '\n'));
    for (std::size_t i = 0; i < folders; ++i) {
        ASSERT_EQ(run({"messages", std::to_string(i)}), 0);
        all += out.str();
    }
    ASSERT_EQ(run({"messages"}), 0) << err.str();
    EXPECT_EQ(out.str(), all);
    // Keeps the comparison above from passing on two empty texts.
    EXPECT_NE(all.find("\tDone\n"), std::string::npos);
}

TEST_F(AolCliTest, ShowPrintsTheRenderedTextAndWritesOnlyWithMark) {
    const std::string before = storeBytes();
    ASSERT_EQ(run({"show", keyText(key(store.hi))}), 0) << err.str();
    // Without the raw option the viewer's CR LF pairs become plain line feeds and a final line
    // break is added. The raw text below keeps the pairs and ends without a break.
    EXPECT_EQ(out.str(), "Hi\nFrom: Alice\nTo: Bob\n\nLine one\nLine two\n");
    // --raw: the text as the viewer holds it, byte for byte.
    ASSERT_EQ(run({"--raw", "show", keyText(key(store.hi))}), 0) << err.str();
    EXPECT_EQ(out.str(), "Hi\r\nFrom: Alice\r\nTo: Bob\r\n\r\nLine one\r\nLine two");
    // Both runs so far only read, so the file must still be the same byte for byte; only the
    // marking run below may change it.
    EXPECT_EQ(storeBytes(), before);
    ASSERT_EQ(run({"show", keyText(key(store.hi)), "--mark"}), 0);
    // The status code is the byte 14 past the start of the message's record. Marking turns the
    // unread '%' into '&'.
    EXPECT_EQ(storeBytes()[store.builder.offsetOf(store.hi) + 14], '&');
    // JSON tells the status the message has now.
    writeStore(before);
    // The store was just put back to unread, so "read" in this output can only come from the
    // marking done by this same run, not from the one before.
    ASSERT_EQ(run({"show", keyText(key(store.hi)), "--mark", "--json"}), 0) << err.str();
    EXPECT_NE(out.str().find("\"status\": \"read\",\n  \"read\": true,\n  \"statusCode\": \"&\""),
              std::string::npos)
        << out.str();
    EXPECT_EQ(storeBytes()[store.builder.offsetOf(store.hi) + 14], '&');
}

// A key must name a mail item; anything else says what the key names instead.
TEST_F(AolCliTest, ShowFailsForKeysThatNameNoMessage) {
    const auto length = static_cast<std::uint32_t>(storeBytes().size());
    const std::string inStore = " of the mail store " + storePath.string();
    struct Case {
        std::string key;
        int status;
        std::string errorPart;
    };
    // Text that is no number is a usage error (2), and so is "-5", which is taken for an option. A
    // number that names no mail is a failure (1), even one too large for 64 bits. Keys inside the
    // file run from 1 to its length: the length itself only fails to start a record, while 0 and
    // length + 1 lie outside. Leading blanks are accepted.
    const Case cases[] = {
        {"  " + keyText(key(store.hi)), 0, ""},
        {keyText(key(store.mail)), 1,
         "key " + keyText(key(store.mail)) + " is the folder \"Mail\"" + inStore},
        {keyText(key(store.hi) + 1), 1, "no record starts at key " + keyText(key(store.hi) + 1) + inStore},
        {keyText(length), 1, "no record starts at key " + keyText(length)},
        {keyText(length + 1), 1,
         "key " + keyText(length + 1) + " lies outside the mail store " + storePath.string() + " (" +
             std::to_string(length) + " bytes)"},
        {"0", 1, "key 0 lies outside"},
        {"99999999999999999999999", 1, "lies outside"},
        {"12ab", 2, "KEY must be a message key"},
        {"-5", 2, "unknown option '-5' for show"},
        {"", 2, "KEY must be a message key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(run({"show", c.key}), c.status);
        // Output must be present exactly when the command succeeds, and an error text exactly when
        // one is expected; the two checks work in both directions.
        EXPECT_EQ(out.str().empty(), c.status != 0);
        EXPECT_NE(err.str().find(c.errorPart), std::string::npos) << err.str();
        EXPECT_EQ(err.str().empty(), c.errorPart.empty()) << err.str();
    }
    const std::string good = storeBytes();
    std::string bytes = good;
    // The letter 'x' is character 120, the number the message below reports.
    bytes[store.builder.offsetOf(store.hi) + 14] = 'x';
    writeStore(bytes);
    expectFailure(
        {"show", keyText(key(store.hi))},
        "key " + keyText(key(store.hi)) + " is an item whose status code 120 marks no readable mail");
    // The content reference leads nowhere: nothing rendered, the damage named.
    bytes = good;
    // The reference to the message's content is three bytes long and starts 114 bytes into the
    // record. All three are zeroed, and the error must name the offset of the first.
    const std::uint32_t contentRef = store.builder.offsetOf(store.hi) + 114;
    bytes[contentRef] = bytes[contentRef + 1] = bytes[contentRef + 2] = 0;
    writeStore(bytes);
    expectFailure({"show", keyText(key(store.hi)), "--mark"},
                  "the mail store " + storePath.string() + " is damaged at offset " +
                      std::to_string(contentRef) + ": the content reference names no record");
    // Marking was asked for, yet a message that could not be shown must not be recorded as read.
    EXPECT_EQ(storeBytes(), bytes);
}

// JSON carries what the listing line cuts or leaves out: the whole sender and subject, the
// recipients, the date with its year, the status as a word, the attached files.
TEST_F(AolCliTest, JsonGivesEveryValueInFull) {
    samples::PfcBuilder b;
    // The name holds both a non-ASCII byte and quotation marks, so one value covers the conversion
    // to UTF-8 and the JSON escaping.
    const auto folder = b.addFolder(samples::PfcBuilder::kRoot, "Caf\xE9 \"talk\"");
    samples::PfcMail long_;
    long_.status = '&';
    long_.date = "12/31/99";
    long_.from = "Christopher.Longname";
    long_.to = "Bob, Ann";
    long_.cc = "Zo\xE9";
    long_.subject = "A subject that runs on well beyond what the listing line can show";
    // In stored text the byte 7F stands for a line break, as the "Body\nline" at the end of the
    // expected text shows. The literal is split or ended where a letter that is also a hex digit
    // would otherwise be read into the escape.
    long_.blocks = {samples::PfcBlock::attachment("plan.pdf", 1200), samples::PfcBlock::text("Body\x7Fline")};
    const auto mail = b.addMail(folder, long_);
    b.addFlashMailFolder(samples::PfcBuilder::kRoot, samples::PfcFlashMail::Incoming,
                         samples::PfcBuilder::kIncomingEnglish);
    b.addFlashMailFolder(samples::PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                         samples::PfcBuilder::kOutgoingEnglish);
    writeStore(b.build());
    const std::string k = keyText(b.keyOf(mail));
    // The fields the message listing has for this mail, kept apart from "folder" and "line", which
    // follow them there. The single message below has the same values, but one field to a line.
    const std::string facts =
        "\"key\": " + k +
        ", \"status\": \"read\", \"read\": true, \"statusCode\": \"&\", \"date\": \"12/31/99\", "
        "\"from\": \"Christopher.Longname\", \"to\": \"Bob, Ann\", \"cc\": \"Zo\xC3\xA9\", \"subject\": \"A "
        "subject that "
        "runs on well beyond what the listing line can show\", \"attachments\": [{\"name\": \"plan.pdf\", "
        "\"size\": 1200}]";

    ASSERT_EQ(run({"folders", "--json"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "[\n  {\"index\": 0, \"level\": 1, \"name\": \"Caf\xC3\xA9 \\\"talk\\\"\", \"key\": " + k +
                  ", \"parent\": null},\n"
                  "  {\"index\": 1, \"level\": 1, \"name\": \"Incoming FlashMail\", \"key\": 0, \"parent\": "
                  "null},\n"
                  "  {\"index\": 2, \"level\": 1, \"name\": \"Outgoing FlashMail\", \"key\": 0, \"parent\": "
                  "null}\n]\n");
    // The three runs of this test ask for JSON in three spellings, which must all be accepted:
    // --json, --format json and --format=json.
    ASSERT_EQ(run({"messages", "0", "--format", "json"}), 0) << err.str();
    // "line" is the text listing's line with its cuts: the year is gone, "Bob, Ann" is padded to
    // ten characters, and the subject stops after 63 of its 65 characters. The "subject" field
    // beside it stays whole.
    EXPECT_EQ(out.str(), "[\n  {" + facts +
                             ", \"folder\": 0, \"line\": \"12/31\\tBob, Ann  \\tA subject that runs on "
                             "well beyond what the listing line can sh\"}\n]\n");
    ASSERT_EQ(run({"show", k, "--format=json"}), 0) << err.str();
    EXPECT_EQ(
        out.str(),
        "{\n  \"key\": " + k +
            ",\n  \"status\": \"read\",\n  \"read\": true,\n  \"statusCode\": \"&\",\n  \"date\": "
            "\"12/31/99\",\n  \"from\": \"Christopher.Longname\",\n  \"to\": \"Bob, Ann\",\n  \"cc\": "
            "\"Zo\xC3\xA9\",\n  \"subject\": \"A subject that runs on well beyond what the listing line can "
            "show\",\n  \"attachments\": [{\"name\": \"plan.pdf\", \"size\": 1200}]"
            ",\n  \"title\": \"A subject that runs on well beyond what the listing line can show\",\n"
            "  \"text\": \"A subject that runs on well beyond what the listing line can show\\nFrom: "
            "Christopher.Longname\\nTo: Bob, Ann\\nCc: Zo\xC3\xA9\\n\\nFile: plan.pdf (1200 bytes)\\n\\n"
            "Body\\nline\"\n}\n");
}

// A message whose content cannot be read is in the list with the damage named, and the
// command fails.
TEST_F(AolCliTest, JsonNamesTheDamageOfAMessageAndFails) {
    std::string bytes = storeBytes();
    const std::uint32_t contentRef = store.builder.offsetOf(store.hi) + 114;
    bytes[contentRef] = bytes[contentRef + 1] = bytes[contentRef + 2] = 0;
    writeStore(bytes);
    // The plain failure helper does not fit here, since it demands empty output, while this
    // command prints its list and still returns 1.
    EXPECT_EQ(run({"messages", "0", "--json"}), 1);
    EXPECT_NE(
        out.str().find("\"key\": " + keyText(key(store.hi)) + ", \"status\": \"unread\", \"read\": false"),
        std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\"damage\": \"" + storePath.string() +
                             ": the content reference names no record at "
                             "offset " +
                             std::to_string(contentRef) + "\""),
              std::string::npos)
        << out.str();
    // The same damage is worded twice: in the JSON the offset closes the sentence, while standard
    // error names the offset first and adds the message's key in parentheses.
    EXPECT_EQ(err.str(), "quillbay-cli: the mail store " + storePath.string() + " is damaged at offset " +
                             std::to_string(contentRef) +
                             ": the content reference names no record (message " + keyText(key(store.hi)) +
                             ")\n");
}

// Mail programs read the export: non-ASCII headers as encoded words, the body in UTF-8, lines
// that begin with "From " quoted, a Date where the store's date is one, the read ones read.
TEST_F(AolCliTest, ExportWritesAnMboxThatMailToolsReadBack) {
    samples::PfcBuilder b;
    const auto folder = b.addFolder(samples::PfcBuilder::kRoot, "Mail");
    samples::PfcMail letter;
    letter.status = '&';
    letter.date = "03/10/98";
    letter.from = "Zo\xE9 M\xFCller";
    letter.to = "Bob";
    letter.cc = "Ann, Cy";
    // Byte 80 must come out as the euro sign, as in Windows-1252; read as Latin-1 it would be a
    // control character. The length forces the subject into more than one encoded word, which the
    // reader has to join again without a gap.
    letter.subject = "Caf\xE9 \x80 and a subject long enough for two encoded words";
    // One line begins with "From " and one already begins with ">From ". Both have to come back as
    // they were, so the quoting must be reversible for lines that carry a ">" of their own.
    letter.blocks = {samples::PfcBlock::attachment("plan.pdf", 1200),
                     samples::PfcBlock::text("Hello\x7F"
                                             "From the station\x7F>From the bridge\x7F"
                                             "Bye")};
    b.addMail(folder, letter);
    samples::PfcMail unsent;
    // An unsent message without a sender, with month 13 and with a line break in its subject. It
    // tests the fallbacks: no From, Date or Status header, a separator line with MAILER-DAEMON and
    // the start of 1970, and a blank in place of the break.
    unsent.status = '#';
    unsent.date = "13/45/98";
    unsent.to = "Dave";
    unsent.subject = "Two\x7Flines";
    unsent.blocks = {samples::PfcBlock::text("From me")};
    b.addMail(folder, unsent);
    // The news folder lies inside the mail folder, so it is exported only when subfolders are
    // asked for. Its message must get a Newsgroups header in place of To, and the name in
    // parentheses becomes the display name.
    const auto news = b.addFolder(folder, "rec.gardens.roses");
    b.addMail(news, "rosarian@aol.com (AOLNewsProfiles)", "rec.gardens.roses", "Black spot", "Milk spray?",
              '&');
    b.addFlashMailFolder(samples::PfcBuilder::kRoot, samples::PfcFlashMail::Incoming,
                         samples::PfcBuilder::kIncomingEnglish);
    b.addFlashMailFolder(samples::PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                         samples::PfcBuilder::kOutgoingEnglish);
    writeStore(b.build());
    const std::string before = storeBytes();

    const auto mbox = dir / "mail.mbox";
    ASSERT_EQ(run({"export", "mail", "--subfolders", "--output", mbox.string()}), 0) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    // Exporting reads the store only: neither a status nor any other byte may change.
    EXPECT_EQ(storeBytes(), before);
    Json expected = Json::array();
    // The address is made from the screen name by dropping the blank and the two non-ASCII
    // letters, which leaves "ZoMller", while the display name keeps them. The stored date has no
    // time or zone, so the header gives midnight with -0000, the mail standard's sign for an
    // unknown zone.
    expected.push(expectedMessage(
        Json::object()
            .set("From", "Zo\xC3\xA9 M\xC3\xBCller <ZoMller@aol.com>")
            .set("To", "Bob@aol.com")
            .set("Cc", "Ann@aol.com, Cy@aol.com")
            .set("Subject", "Caf\xC3\xA9 \xE2\x82\xAC and a subject long enough for two encoded words")
            .set("Date", "Tue, 10 Mar 1998 00:00:00 -0000")
            .set("Status", "RO"),
        {}, "File: plan.pdf (1200 bytes)\n\nHello\nFrom the station\n>From the bridge\nBye\n",
        "ZoMller@aol.com Tue Mar 10 00:00:00 1998"));
    expected.push(expectedMessage(Json::object().set("To", "Dave@aol.com").set("Subject", "Two lines"),
                                  {"From", "Cc", "Date", "Status"}, "From me\n",
                                  "MAILER-DAEMON Thu Jan  1 00:00:00 1970"));
    expected.push(expectedMessage(Json::object()
                                      .set("From", "AOLNewsProfiles <rosarian@aol.com>")
                                      .set("Newsgroups", "rec.gardens.roses")
                                      .set("Subject", "Black spot")
                                      .set("Date", "Sat, 04 Jul 1998 00:00:00 -0000"),
                                  {"To"}, "Milk spray?\n", "rosarian@aol.com Sat Jul  4 00:00:00 1998"));
    EXPECT_EQ(readBackProblems(expected, {mbox}), "");

    // Standard output gets the same bytes; without --subfolders the news folder stays out.
    ASSERT_EQ(run({"export", "0", "--subfolders"}), 0) << err.str();
    EXPECT_EQ(out.str(), test::readFile(mbox));
    ASSERT_EQ(run({"export", "0"}), 0) << err.str();
    EXPECT_EQ(out.str().find("Black spot"), std::string::npos);
    // The export must begin directly with the separator line of the first message, with nothing
    // before it.
    EXPECT_EQ(out.str().rfind("From ZoMller@aol.com ", 0), 0u);
    // Without a folder, the whole store, all of whose mail lies in that folder and below it.
    ASSERT_EQ(run({"export"}), 0) << err.str();
    EXPECT_EQ(out.str(), test::readFile(mbox));
}

TEST_F(AolCliTest, ExportSaysWhatItCouldNotWriteWhole) {
    std::string bytes = storeBytes();
    const std::uint32_t contentRef = store.builder.offsetOf(store.sent) + 114;
    bytes[contentRef] = bytes[contentRef + 1] = bytes[contentRef + 2] = 0;
    writeStore(bytes);
    const auto mbox = dir / "out.mbox";
    // The older content shows that a later export replaces the file, even when it cannot write all
    // the messages.
    test::writeFile(mbox, "the export before");
    // One of the folder's two messages is unreadable. The other is still written, but the exit
    // code is 1 so that a script does not take the file for complete.
    EXPECT_EQ(run({"export", "Outgoing FlashMail", "--output", mbox.string()}), 1);
    EXPECT_EQ(err.str(),
              "quillbay-cli: message " + keyText(key(store.sent)) +
                  " is no readable mail and was left out: " + storePath.string() +
                  ": the content reference names no record at offset " + std::to_string(contentRef) +
                  "\nquillbay-cli: 1 message or folder of Outgoing FlashMail could not be exported whole; 1 "
                  "messages were written\n");
    // The others are there.
    EXPECT_NE(test::readFile(mbox).find("\nSubject: Pending\n"), std::string::npos);
    // A file that cannot be written is named, and nothing is left half-written.
    expectFailure({"export", "0", "--output", (dir / "nowhere" / "x.mbox").string()},
                  "cannot write " + (dir / "nowhere" / "x.mbox").string());
    // A missing output directory is an error, not something the export creates.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

// Where the desktop program would open its Setup dialog, the command line says where to look.
TEST_F(AolCliTest, ATransferWithoutItsMailStoreNamesTheSettingToChange) {
    ASSERT_TRUE(settings.writeSetting("Files", "User Name", "nobody"));
    EXPECT_EQ(run({"transfer"}), 1);
    EXPECT_NE(err.str().find("quillbay-cli: no mail store of AOL user \"nobody\""), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("config set aol-user NAME"), std::string::npos) << err.str();
    // The advice written for the desktop program must not reach someone at the command line, who
    // gets the command that changes the setting instead.
    EXPECT_EQ(err.str().find("You must close the AOL application"), std::string::npos) << err.str();
    expectFailure({"folders"}, "no mail store of AOL user \"nobody\"");
}

TEST_F(AolCliTest, WrongCommandLinesAreUsageErrors) {
    // In order: an argument too many for each of two commands, a missing key, a key too many, an
    // unknown format, two formats that contradict each other, and raw text together with JSON. All
    // are found in the arguments alone, so the result is 2 and not 1.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"folders", "x"},
                                                 {"messages", "1", "2"},
                                                 {"show"},
                                                 {"show", "1", "2"},
                                                 {"folders", "--format", "xml"},
                                                 {"folders", "--json", "--format", "text"},
                                                 {"--raw", "show", "1", "--json"}}) {
        EXPECT_EQ(run(args), 2) << args[0] << " " << args.size();
    }
}

// The settings file names the AOL directory beside it; whatever the current directory is.
TEST_F(AolCliTest, ARelativeAolDirectoryIsFoundBesideTheSettingsFile) {
    // The name has no directory before it and no slash after it. It must be resolved against the
    // folder of the settings file, where the fixture puts the directory, because the test's
    // current directory lies elsewhere.
    ASSERT_TRUE(settings.writeSetting("Files", "AOL", "aol30"));
    ASSERT_EQ(run({"folders"}), 0) << err.str();
    EXPECT_EQ(out.str().rfind("0\t1\tMail\t", 0), 0u) << out.str();
}

TEST_F(AolCliTest, SettingsThatNameNoMailStoreSayWhichKeyToChange) {
    const std::string ini = settings.file().string();
    struct Case {
        const char* key;
        std::string value;
        std::string errorPart;
    };
    // Each case spoils one of the two settings. The fourth names a directory that exists but is
    // one level too high, so it must be told apart from the third, which does not exist. The user
    // cases must also list the screen names that were found, in lower case although the file is
    // spelled "ScreenName".
    const Case cases[] = {
        {"AOL", "",
         "the AOL directory is not set ([Files] AOL= in " + ini +
             " is empty); set it with quillbay-cli config set aol-dir DIR"},
        {"AOL", "C:\\AOL30\\",
         "[Files] AOL= in " + ini +
             " holds the Windows directory C:\\AOL30\\; set it to the directory here "
             "that holds organize/"},
        {"AOL", (dir / "nowhere/").string(),
         "the AOL directory " + (dir / "nowhere/").string() + " does not exist"},
        {"AOL", dir.path().string() + "/", "holds no organize/ folder"},
        {"User Name", "",
         "no AOL user is set ([Files] User Name= in " + ini + " is empty; screen names in " +
             (aolDir / "Organize/").string() +
             ": screenname); set one with quillbay-cli config set aol-user NAME"},
        {"User Name", "nobody",
         "no mail store of AOL user \"nobody\" in " + (aolDir / "Organize/").string() +
             " ([Files] User Name= in " + ini +
             "; screen names there: screenname); set one with quillbay-cli config set aol-user NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Both settings are made good again before one is spoiled; otherwise the bad directory of
        // an earlier case would hide the user name error of a later one.
        ASSERT_TRUE(settings.writeSetting("Files", "AOL", hub.state.AolDir));
        ASSERT_TRUE(settings.writeSetting("Files", "User Name", hub.state.AolUser));
        ASSERT_TRUE(settings.writeSetting("Files", c.key, c.value));
        expectFailure({"folders"}, c.errorPart);
    }
}

TEST_F(AolCliTest, DamagedMailStoresAreFailuresThatSayWhere) {
    const std::string good = store.builder.build();
    const std::uint64_t rootEntry = store.builder.entryOffset(samples::PfcBuilder::kRoot);
    std::string rootAstray = good;
    // The entry is a three-byte number with the lowest byte first, so 16, 0, 0 reads as offset 16,
    // a place inside the file where no record begins.
    rootAstray[rootEntry] = 16, rootAstray[rootEntry + 1] = 0, rootAstray[rootEntry + 2] = 0;
    const std::string name = "the mail store " + storePath.string();
    struct Case {
        const char* what;
        std::string bytes;
        std::string errorPart;
    };
    // The cuts are chosen by what is read next: 10 bytes end before the index table's offset at
    // 16, and 100 bytes reach past that but not as far as the root folder's entry. Each error
    // therefore names a different place.
    const Case cases[] = {
        {"empty", "", name + " is empty (0 bytes)"},
        {"cut in the header", good.substr(0, 10),
         name + " is damaged at offset 16: the index table offset (3 bytes) lies beyond the end of the file "
                "(length 10)"},
        {"cut before the index table", good.substr(0, 100),
         name + " is damaged at offset " + std::to_string(rootEntry) +
             ": the root folder's index entry (3 bytes) lies beyond the end of the file (length 100)"},
        {"root entry astray", rootAstray,
         name + " is damaged at offset " + std::to_string(rootEntry) +
             ": the root folder's index entry points to offset 16, where no record starts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeStore(c.bytes);
        // Both commands must report the same damage; the second also needs a folder argument, or
        // it would take another path.
        for (const char* command : {"folders", "messages"}) {
            std::vector<std::string> args{command};
            if (args[0] == "messages") args.push_back("0");
            expectFailure(args, c.errorPart);
        }
    }
}

// A chain that breaks off lists what lay before the break, and the command still fails.
TEST_F(AolCliTest, AFolderChainThatLoopsListsWhatCameBeforeAndFails) {
    std::string bytes = store.builder.build();
    // "Empty" leads back to "Mail", the first folder of the top chain.
    const std::uint32_t nextOfEmpty = store.builder.offsetOf(store.empty) + 118;
    // Only the lowest byte of the reference is replaced, so the higher bytes must already suit the
    // new target.
    bytes[nextOfEmpty] = static_cast<char>(store.mail);
    writeStore(bytes);
    // The chain would never end if it were followed blindly. The command has to notice the return
    // to a folder already seen, print what it has and return 1.
    EXPECT_EQ(run({"folders"}), 1);
    EXPECT_EQ(out.str().rfind("0\t1\tMail\t", 0), 0u) << out.str();
    EXPECT_NE(err.str().find("quillbay-cli: the mail store " + storePath.string() + " is damaged at offset "),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("(the folders before it are listed)\n"), std::string::npos) << err.str();
}

TEST_F(AolCliTest, MarkingWhileAnotherProgramHoldsTheStoreIsRefused) {
    const std::string before = storeBytes();
    {
        // The handle lives only to the end of this block, so the lock test that follows meets a
        // store that is no longer held open and must be refused for its own reason.
        const BinaryFile held(storePath, OpenMode::ReadWrite, ShareMode::DenyWrite);
        expectFailure({"show", keyText(key(store.hi)), "--mark"},
                      "the mail store " + storePath.string() + " is in use by another program");
    }
    EXPECT_EQ(storeBytes(), before);
    {
        // A transfer in another process holds the installation's lock on the store's folder.
        int ready[2], release[2];
        // Two pipes keep the processes in step: the child reports on the first that it has tried
        // the lock, and waits on the second until the parent is done.
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child inherits a copy of the writing end. Left open, it would keep the pipe
            // alive, and the child's read would never see the end that tells it to stop.
            close(release[1]);
            const auto lock = DirectoryLock::tryLock(storePath.parent_path());
            char c = lock ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);  // until the parent closes its end
            // Ends the child at once, without returning into the test runner or flushing output
            // buffers copied from the parent.
            _exit(0);
        }
        char c = 0;
        // Blocks until the child has answered, so the command below cannot run before the lock is
        // taken. The letter 'y' confirms that the child really got it.
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, 'y');
        expectFailure({"show", keyText(key(store.hi)), "--mark"},
                      "the mail store " + storePath.string() + " is in use by a transfer running now");
        // Closing the last writing end wakes the child, and waiting for it makes sure that it has
        // ended, and its lock with it, before the test goes on.
        close(release[1]);
        waitpid(child, nullptr, 0);
        // The fourth descriptor is missing from the list because it was closed above; a second
        // close could hit a descriptor opened since under the same number.
        for (const int fd : {ready[0], ready[1], release[0]}) close(fd);
    }
    EXPECT_EQ(storeBytes(), before);
    // Reading needs no lock.
    const BinaryFile held(storePath, OpenMode::ReadWrite, ShareMode::DenyWrite);
    // The store is held against writers again, yet showing without the mark option must succeed.
    EXPECT_EQ(run({"show", keyText(key(store.hi))}), 0) << err.str();
}

// A folder by its index or its name, letter case aside.
TEST_F(AolCliTest, MessagesOfAFolderNamedByIndexOrName) {
    ASSERT_EQ(run({"messages", "outgoing flashmail"}), 0) << err.str();
    EXPECT_EQ(out.str().rfind(keyText(key(store.sent)) + "\t$\t", 0), 0u) << out.str();
    // Six folders have the indexes 0 to 5, so 6 is the first one out of range.
    expectFailure({"messages", "6"}, "there is no folder 6 (the mail store has 6; see quillbay-cli folders)");
    expectFailure({"messages", "Inbox"}, "no folder is named \"Inbox\" (see quillbay-cli folders)");
    pfc::test::StandardStore twice = pfc::test::standardStore();
    // The second "Work" goes under "Empty". The outline is then Mail 0, Saved 1, Work 2, Empty 3,
    // Work 4, which gives the 2 and 4 in the error. A name that fits two folders must be refused,
    // not settled by taking the first.
    twice.builder.addFolder(twice.empty, "Work");
    writeStore(twice.builder.build());
    expectFailure({"messages", "work"}, "the folders 2, 4 are all named \"work\"; name one by its index");
}

}  // namespace
}  // namespace qb
