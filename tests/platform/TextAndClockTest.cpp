#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Host.h"
#include "platform/RecordingHost.h"

namespace qb {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // The counter is an int because a char could not reach 256. The string includes the zero byte,
    // so the conversion must go by length and not stop at a terminator.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = cp1252ToUtf8(all);
    const auto back = utf8ToCp1252(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1252, MapsTheWindowsCharacters) {
    EXPECT_EQ(cp1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(cp1252ToUtf8("\x9F"), "\u0178");
    EXPECT_EQ(cp1252ToUtf8("Courrier retir\xE9"), "Courrier retir\u00E9");
    // Runs of ASCII between the others, shorter and longer than a word of eight.
    EXPECT_EQ(cp1252ToUtf8("\x93"
                           "caf\xE9 au lait, cr\xE8me br\xFBl\xE9"
                           "e\x94!"),
              "\u201C"
              "caf\u00E9 au lait, cr\u00E8me br\u00FBl\u00E9"
              "e\u201D!");
    // Undefined bytes stand for the C1 control of the same value.
    EXPECT_EQ(cp1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(utf8ToCp1252("\u2019"), std::optional<std::string>("\x92"));
}

TEST(Cp1252, RefusesCharactersItCannotHold) {
    // Starts at a value that is not the answer, so the check proves it was set. The result is a
    // byte offset: "ok " fills 0 to 2.
    std::size_t bad = 99;
    EXPECT_FALSE(utf8ToCp1252("ok \u4E2D", &bad).has_value());
    EXPECT_EQ(bad, 3u);
    EXPECT_FALSE(utf8ToCp1252("\xC3").has_value());  // cut-off sequence
}

TEST(Cp1252, FoldsLetterCase) {
    EXPECT_EQ(toLowerCp1252("C:\\PILOT\\\xC9T\xC9"), "c:\\pilot\\\xE9t\xE9");
    EXPECT_TRUE(equalsIgnoreCaseCp1252("Purge Inbox", "Purge inbox"));
    EXPECT_FALSE(equalsIgnoreCaseCp1252("Purge Inbox", "Purge Inbox "));
    // 0xD7 sits among the capitals 0xC0 to 0xDE, whose small forms are 0x20 higher; the same step
    // here would give 0xF7, the division sign.
    EXPECT_EQ(toLowerCp1252('\xD7'), '\xD7');  // the multiplication sign has no case
}

TEST(Clock, FormatsDatesAndTimes) {
    const LocalTime t{1998, 3, 7, 9, 5, 59};
    EXPECT_EQ(formatMonthDay(t), "03/07");
    EXPECT_EQ(formatMonthDayYear(t), "03/07/98");
    EXPECT_EQ(formatHourMinute(t), "09:05");
    EXPECT_EQ(formatMonthDayYear(LocalTime{2003, 12, 31, 0, 0, 0}), "12/31/03");
}

TEST(Clock, TestClockMovesAcrossMidnightAndMonths) {
    TestClock clock(LocalTime{1999, 12, 31, 23, 59, 30});
    // 30 + 55 is 85 seconds, so one minute carries through hour, day, month and year and leaves
    // 25.
    clock.advanceSeconds(55);
    const LocalTime t = clock.now();
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 25);
}

TEST(RecordingHost, RecordsAndEndsTheProgramByUnwinding) {
    RecordingHost host;
    host.messageBox("hello");
    host.fileAnswers.push_back(std::string("/tmp/aol.exe"));
    EXPECT_EQ(host.chooseFile({"AOL Directory", "aol.exe", "*.exe|*.exe"}), "/tmp/aol.exe");
    // The single queued answer is used up, so this call returns nothing, but it is still counted
    // among the dialogs.
    EXPECT_EQ(host.chooseFile({"AOL Directory", "aol.exe", "*.exe|*.exe"}), std::nullopt);
    EXPECT_EQ(host.fileDialogs.size(), 2u);
    EXPECT_EQ(host.messages, std::vector<std::string>{"hello"});
    try {
        endProgram(host);
        // Reached only if endProgram returns, which it must not do.
        FAIL();
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(host.endedWith, 1);
    // A modal window nobody closes ends the run instead of hanging.
    EXPECT_THROW(host.runModal("Form5", [] { return true; }), ProgramEnd);
}

}  // namespace
}  // namespace qb
