#include "shell/settings/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FaultInjection.h"
#include "shell/settings/IniFile.h"
#include "shell/settings/SettingEncodings.h"
#include "support/TempDir.h"

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(SettingsFileName, AddsOneSeparatorOnly) {
    EXPECT_EQ(settingsFileName("C:\\QUILLBAY", "QUILLBAY", '\\'), "C:\\QUILLBAY\\QUILLBAY.ini");
    EXPECT_EQ(settingsFileName("C:\\", "QUILLBAY", '\\'), "C:\\QUILLBAY.ini");
    EXPECT_EQ(settingsFileName("/opt/quillbay", "quillbay"), "/opt/quillbay/quillbay.ini");
    EXPECT_EQ(settingsFileName("/", "quillbay"), "/quillbay.ini");
}

TEST(SettingsFileName, BesideTheProgramUnlessItsDirectoryIsNotWritable) {
    struct Case {
        const char* dir;
        bool writable;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/quillbay", true, "/cfg", "/home/jo", "/opt/quillbay/quillbay.ini"},
        {"/", true, nullptr, nullptr, "/quillbay.ini"},
        {"/usr/bin", false, "/cfg", "/home/jo", "/cfg/quillbay/quillbay.ini"},
        {"/usr/bin", false, "", "/home/jo", "/home/jo/.config/quillbay/quillbay.ini"},
        {"/usr/bin", false, nullptr, "/home/jo", "/home/jo/.config/quillbay/quillbay.ini"},
        {"/usr/bin", false, nullptr, nullptr, "/usr/bin/quillbay.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsPathFor(c.dir, c.writable, c.xdg, c.home), c.expected)
            << c.dir << " " << c.writable;
}

TEST(Settings, MissingFileSectionOrKeyGivesTheDefault) {
    TempDir dir;
    Settings s(dir / "quillbay.ini");
    EXPECT_FALSE(s.exists());
    EXPECT_EQ(s.readSetting("Main Window", "Top", "1095"), "1095");
    writeFile(dir / "quillbay.ini", "[Options]\r\nMark= 1\r\n");
    EXPECT_EQ(s.readSetting("Options", "Mark", "0"), " 1");
    EXPECT_EQ(s.readSetting("Options", "Move Sent", "0"), "0");
    EXPECT_EQ(s.readSetting("Files", "Mark", "x"), "x");
}

TEST(Settings, NamesMatchWithoutRegardToCase) {
    TempDir dir;
    Settings s(dir / "quillbay.ini");
    ASSERT_TRUE(s.writeSetting("Options", "Purge Inbox", " 1"));
    EXPECT_EQ(s.readSetting("options", "Purge inbox", "0"), " 1");
    ASSERT_TRUE(s.writeSetting("OPTIONS", "purge inbox", " 0"));
    EXPECT_EQ(readFile(dir / "quillbay.ini"), "[Options]\r\nPurge Inbox= 0\r\n");
}

TEST(Settings, CapacityCutsTheValue) {
    TempDir dir;
    Settings s(dir / "quillbay.ini");
    const std::string longText(1500, 'a');
    ASSERT_TRUE(s.writeSetting("Options", "Signature", longText));
    EXPECT_EQ(s.readSetting("Options", "Signature", "", 1000).size(), 999u);
    EXPECT_EQ(s.readSetting("Options", "Signature", "").size(), 127u);
    // The file keeps the whole text.
    EXPECT_NE(readFile(dir / "quillbay.ini").find(longText), std::string::npos);
}

TEST(Settings, RewriteKeepsOtherLinesAndSections) {
    TempDir dir;
    writeFile(dir / "quillbay.ini",
              "; written by hand\r\n[Files]\r\nPilot=c:\\pilot\\\r\n\r\n[Extra]\r\nkeep=  me  \r\n");
    Settings s(dir / "quillbay.ini");
    ASSERT_TRUE(s.writeSetting("Files", "AOL", "c:\\aol30\\"));
    ASSERT_TRUE(s.writeSetting("PFC", "Last Folder", " 150"));
    EXPECT_EQ(readFile(dir / "quillbay.ini"),
              "; written by hand\r\n[Files]\r\nPilot=c:\\pilot\\\r\nAOL=c:\\aol30\\\r\n\r\n[Extra]\r\nkeep=  "
              "me  \r\n"
              "\r\n[PFC]\r\nLast Folder= 150\r\n");
    EXPECT_EQ(s.readSetting("Extra", "keep", ""), "  me  ");
}

TEST(Settings, StoringTheValueAlreadyThereLeavesTheFileUntouched) {
    TempDir dir;
    const std::string text = "[Files]\r\nPilot=c:\\pilot\\\r\n[PFC]\r\nLast Folder= 150\r\n";
    writeFile(dir / "quillbay.ini", text);
    Settings s(dir / "quillbay.ini");
    faults::resetCount();
    EXPECT_TRUE(s.writeSetting("pfc", "last folder", " 150"));
    EXPECT_EQ(faults::count(), 0) << "the file was written";
    EXPECT_EQ(readFile(dir / "quillbay.ini"), text);
    // Another value, or the same value in a new place, is written as always.
    EXPECT_TRUE(s.writeSetting("PFC", "Last Folder", " 151"));
    EXPECT_GT(faults::count(), 0);
    EXPECT_TRUE(s.writeSetting("Options", "Last Folder", " 150"));
    EXPECT_EQ(s.readSetting("Options", "Last Folder", ""), " 150");
    EXPECT_EQ(s.readSetting("PFC", "Last Folder", ""), " 151");
}

TEST(Settings, WriteIntoAnUnusableDirectoryFails) {
    TempDir dir;
    writeFile(dir / "file", "");
    Settings s(dir / "file" / "quillbay.ini");  // a path below a file cannot be created
    EXPECT_FALSE(s.writeSetting("Options", "Mark", " 1"));
    EXPECT_EQ(s.readSetting("Options", "Mark", "0"), "0");
    // A directory where the file should be reads as a missing file and cannot be written.
    Settings onDirectory(dir.path());
    EXPECT_EQ(onDirectory.readSetting("Options", "Mark", "0"), "0");
    EXPECT_FALSE(onDirectory.writeSetting("Options", "Mark", " 1"));
}

TEST(Settings, AFileThatCannotBeReadIsNotReplaced) {
    TempDir dir;
    const auto fifo = dir / "quillbay.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Settings s(fifo);
    EXPECT_FALSE(s.writeSetting("Options", "Mark", " 1"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A file saved as UTF-16 (Notepad's "Unicode") holds no value that reads as it stands: it is no
// settings file of all defaults, but one that cannot be read, and is not rewritten.
TEST(Settings, AUtf16FileIsRefusedSayingSoNeverReadAsEmpty) {
    const auto utf16 = [](std::string_view bom, std::string_view ascii, bool bigEndian) {
        std::string out(bom);
        for (const char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    const std::string text = "[Files]\r\nAuto=9:05\r\n";
    const std::string files[] = {utf16("\xFF\xFE", text, false), utf16("\xFE\xFF", text, true)};
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 2) == "\xFF\xFE" ? "little-endian" : "big-endian");
        TempDir dir;
        writeFile(dir / "quillbay.ini", bytes);
        Settings s(dir / "quillbay.ini");
        const SettingRead read = s.read(setting::kAutoTime);
        EXPECT_EQ(read.value, "");
        EXPECT_EQ(read.failure, "cannot read the settings file " + (dir / "quillbay.ini").string() +
                                    ": it is UTF-16 text; save it as ANSI or UTF-8");
        const SettingsWrite written = s.writeSetting(setting::kMark, " 1");
        EXPECT_FALSE(written);
        EXPECT_EQ(written.failure(), read.failure);
        EXPECT_EQ(readFile(dir / "quillbay.ini"), bytes);
    }
}

// An operation whose handlers read and save settings hears of each failure made in its time,
// and of none before it began.
TEST(Settings, AWatchHearsTheFailuresOfItsTimeOnly) {
    TempDir dir;
    writeFile(dir / "quillbay.ini", "[Options]\r\nMark= 1\r\n");
    Settings s(dir / "quillbay.ini");
    faults::armForPath("quillbay.ini", faults::Reach::WritesAndReads);
    EXPECT_TRUE(s.read(setting::kMark).failed());
    const Settings::Watch outer(s);
    EXPECT_FALSE(outer.anyFailed());
    std::string readFailure;
    {
        const Settings::Watch inner(s);
        readFailure = s.read(setting::kMark).failure;
        EXPECT_EQ(inner.readFailure(), readFailure);
        EXPECT_EQ(inner.writeFailure(), "");
    }
    const SettingsWrite written = s.writeSetting(setting::kMark, " 0");
    faults::disarm();
    EXPECT_NE(readFailure.find(s.file().string()), std::string::npos) << readFailure;
    EXPECT_EQ(outer.readFailure(), readFailure);
    EXPECT_FALSE(written);
    EXPECT_EQ(outer.writeFailure(), written.failure());
    // Read again, the file gives its value and the watch still tells what failed.
    EXPECT_EQ(s.readSetting(setting::kMark), " 1");
    EXPECT_EQ(outer.readFailure(), readFailure);
}

TEST(Settings, ALinkedSettingsFileStaysALink) {
    TempDir dir;
    std::filesystem::create_directories(dir / "dotfiles");
    writeFile(dir / "dotfiles" / "quillbay.ini", "[Files]\r\nAuto=9:05\r\n");
    std::filesystem::create_symlink(dir / "dotfiles" / "quillbay.ini", dir / "quillbay.ini");
    Settings s(dir / "quillbay.ini");
    ASSERT_TRUE(s.writeSetting("Options", "Mark", " 1"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "quillbay.ini"));
    EXPECT_EQ(readFile(dir / "dotfiles" / "quillbay.ini"),
              "[Files]\r\nAuto=9:05\r\n\r\n[Options]\r\nMark= 1\r\n");
}

TEST(Settings, SectionNamesWithBracketsAndValuesWithLineBreaksKeepTheFileInShape) {
    TempDir dir;
    Settings s(dir / "quillbay.ini");
    ASSERT_TRUE(s.writeSetting("Jo [home]", "inbox", " 12"));
    ASSERT_TRUE(s.writeSetting("Jo [home]", "inbox", " 3"));
    EXPECT_EQ(s.readSetting("jo [HOME]", "inbox", ""), " 3");
    // A line break ends the value: the text after it cannot become a key of its own.
    ASSERT_TRUE(s.writeSetting("Files", "User Name", "kim\nAOL=/tmp/"));
    EXPECT_EQ(readFile(dir / "quillbay.ini"), "[Jo [home]]\r\ninbox= 3\r\n\r\n[Files]\r\nUser Name=kim\r\n");
    EXPECT_EQ(s.readSetting("Files", "AOL", "none"), "none");
}

// Notepad starts a file it saves as UTF-8 with a byte order mark: without care the first
// section's header would not read as one, and every key of [Files] would be lost.
TEST(Settings, AByteOrderMarkIsSkippedAndKeptOnRewrite) {
    TempDir dir;
    Settings s(dir / "quillbay.ini");
    writeFile(s.file(), "\xEF\xBB\xBF[Files]\r\nAOL=/home/jo/aol/\r\n");
    EXPECT_EQ(s.readSetting("Files", "AOL", "none"), "/home/jo/aol/");
    ASSERT_TRUE(s.writeSetting("Files", "User Name", "jo"));
    EXPECT_EQ(readFile(s.file()), "\xEF\xBB\xBF[Files]\r\nAOL=/home/jo/aol/\r\nUser Name=jo\r\n");
    // Nor is one added where there was none, nor read as a key's text elsewhere.
    writeFile(s.file(), "[Files]\r\nAOL=\xEF\xBB\xBF/x/\r\n");
    ASSERT_TRUE(s.writeSetting("Files", "Auto", "9:00"));
    EXPECT_EQ(readFile(s.file()), "[Files]\r\nAOL=\xEF\xBB\xBF/x/\r\nAuto=9:00\r\n");
}

// The file's names read back trimmed: a section written for a name that ends in a space must be
// found again, not added once more by every write.
TEST(Settings, NamesWithSpacesAroundThemAreFoundAgain) {
    TempDir dir;
    Settings s(dir / "quillbay.ini");
    ASSERT_TRUE(s.writeSetting("Jo ", "inbox", "001"));
    ASSERT_TRUE(s.writeSetting(" Jo", " inbox\t", "002"));
    EXPECT_EQ(s.readSetting("Jo ", "inbox", "none"), "002");
    EXPECT_EQ(readFile(dir / "quillbay.ini"), "[Jo]\r\ninbox=002\r\n");
}

// A command reads a dozen settings and the file once, while the file keeps what it was read
// with; a file changed since, or changed just before it was read, is read again.
TEST(Settings, TheFileIsReadOnceWhileItStaysAsItWasRead) {
    TempDir dir;
    const auto path = dir / "q.ini";
    writeFile(path, "[A]\r\nx=1\r\ny=2\r\n");
    Settings settings(path);
    const auto opensOfTheFile = [&](auto&& reads) {
        faults::armAt(1'000'000, faults::Reach::WritesAndReads);
        reads();
        const long n = faults::count();
        faults::disarm();
        return n;
    };
    // Just written: every read reads the file, as a second change could keep its time.
    EXPECT_EQ(opensOfTheFile([&] { EXPECT_EQ(settings.readSetting("A", "x", ""), "1"); }), 2);  // open, read
    EXPECT_EQ(opensOfTheFile([&] { EXPECT_EQ(settings.readSetting("A", "y", ""), "2"); }), 2);
    // Changed an hour ago: read once, then taken from the first read.
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(opensOfTheFile([&] {
                  EXPECT_EQ(settings.readSetting("A", "x", ""), "1");
                  EXPECT_EQ(settings.readSetting("A", "y", ""), "2");
                  EXPECT_EQ(settings.readSetting("a", "X", ""), "1");
              }),
              2);
    // Replaced by another program: read again.
    writeFile(path, "[A]\r\nx=3\r\n");
    EXPECT_EQ(settings.readSetting("A", "x", ""), "3");
    // Our own write: the next read sees it.
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(settings.readSetting("A", "x", ""), "3");
    ASSERT_TRUE(settings.writeSetting("A", "x", "4"));
    EXPECT_EQ(settings.readSetting("A", "x", ""), "4");
}

TEST(IniFile, FirstOfDuplicateKeysWins) {
    const IniFile ini = IniFile::parse("[A]\nk=1\nk=2\n[a]\nk=3\n");
    EXPECT_EQ(ini.get("a", "K"), "1");
    EXPECT_EQ(ini.serialize(), "[A]\nk=1\nk=2\n[a]\nk=3\n");
}

TEST(SettingEncodings, NumbersReserveTheSignPosition) {
    EXPECT_EQ(encodeNumber(1095), " 1095");
    EXPECT_EQ(encodeNumber(0), " 0");
    EXPECT_EQ(encodeNumber(12000), " 12000");
    EXPECT_EQ(encodeNumber(-1), "-1");
    EXPECT_EQ(encodePlainInteger(3), "3");
}

TEST(SettingEncodings, LenientNumberParse) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{" 12000", 12000}, {"-1", -1},      {"150abc", 150}, {"letters", 0}, {"", 0},
                          {"  +7", 7},       {"12.5x", 12.5}, {"000", 0},      {"0000", 0},    {"1 2", 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value) << c.text;
    EXPECT_EQ(parseInt16(" 12"), 12);
    EXPECT_EQ(parseInt16("2.5"), 2);  // half to even
    EXPECT_EQ(parseInt16("32767"), 32767);
    EXPECT_EQ(parseInt16("40000"), std::nullopt);
}

// Every line break is stored as "</p>" and read back as CR LF, whichever form it was typed in.
TEST(SettingEncodings, SignatureLineBreaksOfEveryFormAreStoredAndReadBack) {
    struct Case {
        std::string_view text, stored, loaded;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc", "a</p>b</p>c", "a\r\nb\r\nc"},
        {"trailing\r\n", "trailing</p>", "trailing\r\n"},
        {"", "", ""},
        // A lone CR kept the next character out before: "a\rbc" was stored as "a</p>c".
        {"a\rbc", "a</p>bc", "a\r\nbc"},
        {"a\nb", "a</p>b", "a\r\nb"},
        {"\r\r\n\n", "</p></p></p>", "\r\n\r\n\r\n"},
        {"end\r", "end</p>", "end\r\n"},
        {"\n\rx", "</p></p>x", "\r\n\r\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(encodeSignature(c.text), c.stored);
        EXPECT_EQ(decodeSignature(c.stored), c.loaded);
    }
}

}  // namespace
}  // namespace qb
