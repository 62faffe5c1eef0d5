// The sample's letter from a later AOL client (an HTML body, packed behind the stretch for
// older clients) reads the same everywhere a person meets it: in the viewer of the program,
// in quillbay-cli show, and in the memo a transfer writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"
#include "platform/Cp1252.h"
#include "platform/RecordingHost.h"
#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/Application.h"

namespace qb::samples {
namespace {

const std::string kShown =
    "Spring show entry forms\r\nFrom: MargaretOsei\r\nTo: BobHale\r\n\r\nDear Bob,\r\n\r\nThe entry forms "
    "for "
    "the spring show are ready. Could you bring twenty copies to Tuesday\x92s meeting?\r\n\r\nThe classes "
    "are "
    "on the club page: spring show <http://www.millbrook-garden.example/show>.\r\n\r\nThank you & best "
    "wishes,\r\nMargaret";

class LaterClientMessage : public ::testing::Test {
protected:
    // Started on the sample: Load Unread put the last folder's unread mail on the transfer list.
    void start() {
        app.startUp();
        Form1& main = app.hub().form1;
        for (std::size_t i = 0; i < main.List13.count(); ++i)
            if (main.List13.item(i).find("Spring show entry forms") != std::string::npos)
                row = static_cast<int>(i);
        ASSERT_GE(row, 0) << "the letter is not on the transfer list";
    }

    test::TempDir dir;
    SampleInstallation sample = writeSampleInstallation(dir.path());
    RecordingHost host;
    Settings settings{sample.settingsFile};
    Application app{host, settings};
    int row = -1;
};

TEST_F(LaterClientMessage, ViewerShowsTheInflatedTextOfTheHtml) {
    start();
    app.hub().form1.List13.userDoubleClick(row);
    EXPECT_TRUE(app.hub().form3.visible());
    // The viewer's text is Unicode; the memo and --raw have it in code page 1252.
    EXPECT_EQ(app.hub().form3.Text1.text(), cp1252ToUtf8(kShown));
}

TEST_F(LaterClientMessage, ShowPrintsItAndTheTransferWritesItAsAMemo) {
    start();
    const std::string key = app.hub().form1.List14.item(static_cast<std::size_t>(row));
    test::TempDir capture;
    const std::string command = "'" QB_CLI_PATH "' --raw --settings '" + sample.settingsFile.string() +
                                "' show " + key + " >'" + (capture / "out").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test::readFile(capture / "out"), kShown);

    app.transfer().runTransfer();
    const std::string memo = test::readFile(sample.memoFile);
    const auto data = pilot::bytesOf(memo);
    std::vector<std::string> inbox;
    for (const auto& r : pilot::readMemoRecords(
             data, pilot::readMemoFileLayout(data, kSampleBobPilotDirectory).firstTextOffset()))
        if (r.live() && r.category == kSampleInBoxCategory)
            inbox.push_back(memo.substr(r.text.textStart, r.text.length));
    ASSERT_FALSE(inbox.empty());
    EXPECT_EQ(inbox.back(), kShown);
}

}  // namespace
}  // namespace qb::samples
