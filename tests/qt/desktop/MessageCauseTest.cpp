// The whole program on the sample installation, with files that fail: every message box keeps
// its own first words and says under them what failed and what mends it, and the program goes
// on where it can.
#include <filesystem>

#include <sys/mount.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "ProgramFixture.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

class MessageCauseTest : public ProgramFixture {};

TEST_F(MessageCauseTest, AStoreCutInHalfIsToldAtStartUpAndAtStartAndTheProgramGoesOn) {
    cutInHalf(sample.mailStore);
    run([this] { program.startUp(); });
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text.toStdString(), "The mail store of \"" + sample.screenName +
                                               "\" is damaged: what lies after the damage cannot be shown.");
    EXPECT_TRUE(boxes[0].more.contains("is damaged at offset")) << texts();
    EXPECT_TRUE(boxes[0].more.contains("quillbay-cli folders")) << texts();
    EXPECT_EQ(exitedWith, std::nullopt);
    EXPECT_TRUE(views.mainWindow().isVisible());

    // The run checks the store before it starts and meets the damage there: a failure of the
    // file, numbered (75: cut short), not the folder-check message, and the program goes on.
    boxes.clear();
    run([this] { form1.Command3d11.click(); });
    EXPECT_EQ(exitedWith, std::nullopt) << texts();
    for (const Box& b : boxes) EXPECT_FALSE(b.text.startsWith("You've dicovered a bug")) << texts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().text.startsWith("Error 75 : ")) << texts();
    EXPECT_TRUE(boxes.back().more.contains(QString::fromStdString(sample.mailStore.string()))) << texts();
    EXPECT_TRUE(boxes.back().more.contains("press START again")) << texts();
    EXPECT_TRUE(form1.Timer1.enabled());
}

TEST_F(MessageCauseTest, ADamagedMemoFileKeepsItsNumberedTextWithTheFileAndTheRemedyUnderIt) {
    run([this] { program.startUp(); });
    ASSERT_TRUE(boxes.empty()) << texts();
    cutInHalf(sample.memoFile);
    run([this] { form1.Command3d11.click(); });
    ASSERT_FALSE(boxes.empty());
    // The numbered text as it stands (57: the records do not end where the file does).
    EXPECT_EQ(boxes[0].text, "Error 57PARTIE1 =0") << texts();
    EXPECT_TRUE(boxes[0].more.contains(QString::fromStdString(sample.memoFile.string()))) << texts();
    EXPECT_TRUE(boxes[0].more.contains("Put back a copy")) << texts();
    EXPECT_EQ(exitedWith, std::nullopt);
}

TEST_F(MessageCauseTest, AFailureInsideTheRunIsShownAndTheScheduleGoesOn) {
    run([this] { program.startUp(); });
    boxes.clear();
    program.transfer().onStatus = [](const std::string& status) {
        if (status == "Reading AOL E-mail...") throw std::runtime_error("the status could not be shown");
    };
    run([this] { form1.Command3d11.click(); });
    ASSERT_EQ(boxes.size(), 1u) << texts();
    EXPECT_EQ(boxes[0].text, "Quillbay could not finish what it was doing.");
    EXPECT_TRUE(boxes[0].more.startsWith("the status could not be shown")) << texts();
    EXPECT_TRUE(form1.Timer1.enabled());
    EXPECT_TRUE(form1.Timer2.enabled());
    EXPECT_EQ(exitedWith, std::nullopt);
    // Usable: the next START runs through.
    program.transfer().onStatus = nullptr;
    run([this] { form1.Command3d11.click(); });
    EXPECT_EQ(form1.Label2.caption(), "Transfer accomplished !");
}

// On a file system mounted read-only (where the test may mount one): the store can be read,
// so it is listed, and the message says so instead of naming the AOL client.
TEST(ReadOnlyStore, IsListedAfterAMessageOfItsOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "a read-only disk is tried on a tmpfs, which only root may mount";
    TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    if (::mount("quillbay-ro", disk.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const samples::SampleInstallation sample = samples::writeSampleInstallation(disk);
    ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    Settings settings{sample.settingsFile};
    qt::QtHost host;
    std::optional<int> exitedWith;
    host.exitEventLoops = [&exitedWith](int status) { exitedWith = status; };
    Application program{host, settings};
    qt::HubViews views{program.hub(), host, qt::Scale(96)};
    Boxes shown;
    const std::vector<Box>& boxes = shown.seen;
    host.forward([&program] { program.startUp(); });
    settle();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(
        boxes[0].text.toStdString(),
        "The mail store of \"" + sample.screenName +
            "\" may be read but not written: Quillbay lists its mail, but cannot carry the Pilot's mail "
            "into it or mark messages read.");
    EXPECT_TRUE(boxes[0].more.contains("Read-only file system")) << boxes[0].more.toStdString();
    EXPECT_TRUE(boxes[0].more.contains("press Update")) << boxes[0].more.toStdString();
    EXPECT_EQ(exitedWith, std::nullopt);
    EXPECT_GT(program.hub().form1.Outline1.count(), 0u);

    // START: the memo file cannot take the memos; the numbered text, with the system's words and
    // what mends it under it.
    shown.seen.clear();
    host.forward([&program] { program.hub().form1.Command3d11.click(); });
    settle();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Error 70PARTIE1 =0");
    EXPECT_TRUE(boxes[0].more.contains(QString::fromStdString(sample.memoFile.string())))
        << boxes[0].more.toStdString();
    EXPECT_TRUE(boxes[0].more.contains("Read-only file system")) << boxes[0].more.toStdString();
    EXPECT_TRUE(boxes[0].more.contains("may write")) << boxes[0].more.toStdString();
    EXPECT_EQ(exitedWith, std::nullopt);
}

}  // namespace
}  // namespace qb::test
