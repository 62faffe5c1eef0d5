// The whole program on the sample installation, driven through its widgets as a person
// would: start-up, a folder, its unread mail onto the transfer list, START, a message in the
// viewer, the Setup dialog, and the first run without a settings file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "GuiDriver.h"
#include "platform/Cp1252.h"
#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/Application.h"
#include "ui/qt/HubViews.h"
#include "ui/qt/OutlineWidget.h"
#include "ui/qt/QtHost.h"

namespace qb::test {
namespace {

// Runs the Application against a sample installation in a temporary directory, with the real
// QtHost and HubViews, and checks widgets, controls and files. Most tests first start the message
// poll, then call startUp(), and from there alternate between user input and settle(). The
// first-run tests remove the settings file, so start-up waits in the Setup dialog; their user
// input has to be scheduled before startUp() is called. The program's end is seen through the
// status the host passes to exitEventLoops.
class ProgramGuiTest : public testing::Test {
protected:
    explicit ProgramGuiTest(bool withSettings = true) : sample(samples::writeSampleInstallation(dir.path())) {
        // The constructor body runs after the members are built, so the Settings object already
        // exists here, but the program has not been started yet.
        if (!withSettings) std::filesystem::remove(sample.settingsFile);
        // The handler only stores the status, so a test can check how the program ended and carry
        // on.
        host.exitEventLoops = [this](int status) { exitedWith = status; };
    }
    qt::WindowView& main() { return views.mainWindow(); }
    template <class T = QWidget>
    T* in(qt::WindowView& view, const char* name) {
        return findNamed<T>(view, QString::fromLatin1(name));
    }
    QPoint rowCentre(QListView* view, int row) {
        return view->visualRect(view->model()->index(row, 0)).center();
    }
    void startUp() {
        // Start-up goes through forward(), as a user event would, so a program end during it is
        // caught there and shows in host.endStatus().
        host.forward([this] { program.startUp(); });
        settle();
    }
    // Every message box the program shows while the test runs is answered with OK.
    void answerMessagesWithOk() {
        // A message box runs its own event loop, and the code that opened it does not go on until
        // it closes. A timer still fires inside that loop, so it can press the button.
        messagePoll.setInterval(20);
        QObject::connect(&messagePoll, &QTimer::timeout, [this] {
            // Only message boxes are answered; any other modal window stays open for the test to
            // deal with.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The text is kept before the box goes away, so a test can still tell that a
                // message appeared.
                messages.push_back(box->text());
                pressOk(*box);
            }
        });
        messagePoll.start();
    }

    // The order of these members matters, as each is built from earlier ones: the sample in dir,
    // settings from the sample's file, program on host and settings, views on the program's hub.
    // They are destroyed in reverse, so the views go before the program they show.
    TempDir dir;
    samples::SampleInstallation sample;
    Settings settings{sample.settingsFile};
    qt::QtHost host;
    Application program{host, settings};
    qt::HubViews views{program.hub(), host, qt::Scale(96)};
    Form1& form1 = program.hub().form1;
    // Empty until the host asks for the event loops to end, which tells "still running" apart from
    // an end with status 0.
    std::optional<int> exitedWith;
    QTimer messagePoll;
    QStringList messages;
};

std::string fileText(const std::filesystem::path& path) {
    // Read as binary, so two results can be compared byte for byte. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The subject of a listing line: the text after its second TAB.
std::string subjectOf(const std::string& line) {
    // In "07/09\tTom\tItem" the TABs are at 5 and 9, so the subject starts at 10. With fewer than
    // two TABs the search gives npos, npos + 1 wraps to 0, and the whole line is returned.
    return line.substr(line.find('\t', line.find('\t') + 1) + 1);
}

TEST_F(ProgramGuiTest, FromStartUpToTransferAndViewer) {
    // Started before the program, because a message box during start-up would otherwise keep
    // startUp() from returning.
    answerMessagesWithOk();
    QElapsedTimer clock;
    clock.start();
    startUp();
    // No status means that start-up ran through without ending the program.
    ASSERT_EQ(host.endStatus(), std::nullopt);
    EXPECT_TRUE(main().isVisible());
    // The splash stays two seconds, topmost (on a busy machine the start-up can take longer).
    if (clock.elapsed() < 1500) {
        EXPECT_TRUE(views.about().isVisible());
        EXPECT_TRUE(views.about().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    EXPECT_EQ(in<QComboBox>(main(), "Combo2")->currentText().toStdString(), sample.pilotUser);
    // Load Unread put the last folder's unread mail on the transfer list.
    auto* transfers = in<QListView>(main(), "List13");
    EXPECT_EQ(transfers->model()->rowCount(), sample.unreadInLastFolder);
    EXPECT_EQ(in<QLabel>(main(), "Label6")->text(), QString::number(sample.unreadInLastFolder));

    // The list is emptied first, so the rows counted further down can only come from the folder
    // picked by hand.
    clickOn(in(main(), "Command3D3"));  // Clear
    settle();
    EXPECT_EQ(transfers->model()->rowCount(), 0);

    // The folder, by a click on its entry in the tree.
    auto* tree = dynamic_cast<qt::OutlineWidget*>(in<QTreeWidget>(main(), "Outline1"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* folder = tree->itemAt(static_cast<std::size_t>(sample.lastFolder));
    ASSERT_NE(folder, nullptr);
    // The entry may be out of sight or inside a collapsed branch. scrollToItem() expands its
    // parents and brings it into view, without which the click would miss it.
    tree->scrollToItem(folder);
    clickAt(tree->viewport(), tree->visualItemRect(folder).center());
    settle();
    EXPECT_EQ(form1.Outline1.listIndex(), sample.lastFolder);
    // The label has a space in front of the folder's name, which is part of the expected text.
    EXPECT_EQ(in<QLabel>(main(), "Label8")->text(), " " + folder->text(0));
    auto* folderView = in<QListView>(main(), "List11");
    EXPECT_EQ(in<QLabel>(main(), "Label9")->text(), QString::number(folderView->model()->rowCount()));

    clickOn(in(main(), "Command3d9"));  // Select Unread
    settle();
    EXPECT_EQ(folderView->selectionModel()->selectedIndexes().size(), sample.unreadInLastFolder);
    clickOn(in(main(), "command3d1"));  // onto the transfer list
    settle();
    ASSERT_EQ(transfers->model()->rowCount(), sample.unreadInLastFolder);
    // The subject is noted before START and is then looked for in two places: the memo file and
    // the viewer.
    const std::string subject = subjectOf(form1.List13.item(0));

    // The earlier contents are needed because the subject alone could already have been in the
    // file; the growth in size shows that this run wrote something.
    const std::string memosBefore = fileText(sample.memoFile);
    clickOn(in(main(), "Command3d11"));  // START
    settle();
    EXPECT_EQ(in<QLabel>(main(), "Label2")->text(), "Transfer accomplished !");
    const std::string memosAfter = fileText(sample.memoFile);
    EXPECT_GT(memosAfter.size(), memosBefore.size());
    EXPECT_NE(memosAfter.find(subject), std::string::npos) << subject;
    // The poll presses OK on any message unseen, so a complaint during the transfer would show up
    // only in this list.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // A double-click shows the message in the viewer.
    QTest::mouseDClick(transfers->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(transfers, 0));
    settle();
    ASSERT_TRUE(views.viewer().isVisible());
    auto* text = in<QPlainTextEdit>(views.viewer(), "Text1");
    EXPECT_TRUE(text->toPlainText().contains(QString::fromStdString(subject)));
}

TEST_F(ProgramGuiTest, EnterOnAMessageListOpensItsCurrentMessage) {
    answerMessagesWithOk();
    startUp();
    for (const char* name : {"List11", "List13"}) {
        SCOPED_TRACE(name);
        auto* list = in<QListView>(main(), name);
        // Both lists have rows straight after start-up: the last folder is open, and its unread
        // mail is already on the transfer list.
        ASSERT_GT(list->model()->rowCount(), 0);
        list->setFocus();
        // Home makes row 0 current, which is the row whose subject is looked up below.
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        ASSERT_TRUE(views.viewer().isVisible());
        // The subject comes from the control behind the same view, so the viewer is compared with
        // the program's data and not with the view's own text.
        const ListBox& control = std::string(name) == "List11" ? form1.List11 : form1.List13;
        const std::string subject = subjectOf(control.item(0));
        EXPECT_TRUE(in<QPlainTextEdit>(views.viewer(), "Text1")
                        ->toPlainText()
                        .contains(QString::fromStdString(subject)));
        // Closed again, so that for List13 a visible viewer can only be one opened by that list's
        // Enter key.
        views.viewer().close();
        settle();
    }
}

TEST_F(ProgramGuiTest, SetupOpensFilledAndEnterIsOk) {
    answerMessagesWithOk();
    startUp();
    clickOn(in(main(), "Command3d12"));
    settle();
    qt::WindowView& setup = views.setupDialog();
    ASSERT_TRUE(setup.isVisible());
    EXPECT_EQ(in<QLineEdit>(setup, "Text2")->text().toStdString(), sample.aolDir.string());
    EXPECT_EQ(in<QComboBox>(setup, "Combo1")->currentText().toStdString(), sample.screenName);
    // START is disabled while Setup is open and comes back once the dialog closes.
    EXPECT_FALSE(in(main(), "Command3d11")->isEnabled());

    auto* autoTime = in<QLineEdit>(setup, "Text3");
    autoTime->setFocus();
    QTest::keyClicks(autoTime, "06:45");
    QTest::keyClick(autoTime, Qt::Key_Return);  // OK is the default button
    settle();
    EXPECT_FALSE(setup.isVisible());
    EXPECT_TRUE(in(main(), "Command3d11")->isEnabled());
    // The typed time has to arrive in two places: the Auto setting, and the main window's line
    // about the next transfer.
    EXPECT_EQ(settings.readSetting("Files", "Auto", ""), "06:45");
    EXPECT_EQ(in<QLabel>(main(), "Label2")->text(), "Next Transfer at : 06:45");
}

TEST_F(ProgramGuiTest, ChoosingAnotherPilotUserInTheDropDownSelectsIt) {
    answerMessagesWithOk();
    startUp();
    auto* users = in<QComboBox>(main(), "Combo2");
    // The sample has two pilot users, so one Down key from the first entry reaches index 1.
    ASSERT_EQ(users->count(), 2);
    users->setFocus();
    QTest::keyClick(users, Qt::Key_Down);
    settle();
    EXPECT_EQ(form1.Combo2.listIndex(), 1);
    EXPECT_EQ(users->currentText().toStdString(), std::string(samples::kSampleAnnePilotUser));
    // List5 has to move along with Combo2, as both hold the position of the current user.
    EXPECT_EQ(form1.List5.listIndex(), 1);
    // The InBox list shows the categories of the user now selected.
    EXPECT_EQ(in<QComboBox>(main(), "Combo1")->count(), static_cast<int>(form1.Combo1.count()));
    // Without this check the comparison above would also pass with both lists empty.
    EXPECT_GT(form1.Combo1.count(), 0u);
}

TEST_F(ProgramGuiTest, EscapeIsSetupsCancelAndKeepsTheSettingsFile) {
    answerMessagesWithOk();
    startUp();
    // The whole file is kept, so any write during the cancelled dialog shows, not just a changed
    // time.
    const std::string before = fileText(sample.settingsFile);
    clickOn(in(main(), "Command3d12"));
    settle();
    auto* autoTime = in<QLineEdit>(views.setupDialog(), "Text3");
    autoTime->setFocus();
    QTest::keyClicks(autoTime, "23:59");
    QTest::keyClick(autoTime, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(views.setupDialog().isVisible());
    // The Setup button works again after a cancel too, not only after OK.
    EXPECT_TRUE(in(main(), "Command3d12")->isEnabled());
    EXPECT_EQ(fileText(sample.settingsFile), before);
}

TEST_F(ProgramGuiTest, ClosingTheMainWindowStoresWhereItWasAndEndsTheProgram) {
    answerMessagesWithOk();
    startUp();
    // Positions are stored at 15 units to the pixel for the scale of 96 used here: 200 * 15 = 3000
    // and 100 * 15 = 1500. The space in front of each number is part of the stored text.
    main().move(200, 100);
    settle();
    main().close();
    settle();
    EXPECT_EQ(exitedWith, 0);
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(settings.readSetting("Main Window", "Left", ""), " 3000");
    EXPECT_EQ(settings.readSetting("Main Window", "Top", ""), " 1500");
    // The viewer was never opened: it still writes its place, the defaults.
    EXPECT_EQ(settings.readSetting("Viewer Window", "Width", ""), " 8550");
}

class FirstRunGuiTest : public ProgramGuiTest {
protected:
    // Passing false makes the base constructor remove the settings file, which is what leads
    // start-up into Setup.
    FirstRunGuiTest() : ProgramGuiTest(false) {}
};

TEST_F(FirstRunGuiTest, WithTheMouseAloneTheSampleDirectoriesAreChosenAndTheStartUpCompletes) {
    // The file dialogs open in the home folder, here the sample's own folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(sample.root.string()));
    // Putting HOME back in a destructor also covers an early return from a failed ASSERT, so later
    // tests do not inherit the sample's folder.
    struct RestoreHome {
        QByteArray value;
        ~RestoreHome() { qputenv("HOME", value); }
    } restoreHome{home};

    qt::WindowView& setup = views.setupDialog();
    // Setup itself does not count as Qt's active modal widget, so this holds while Setup waits for
    // the user and fails as soon as a file dialog or message box is on top of it.
    auto noDialog = [&setup] { return setup.isVisible() && !QApplication::activeModalWidget(); };
    // Noted from inside the first step, because by the time startUp() returns the main window
    // accepts input again.
    bool mainWasDisabled = false;
    QString refusal;
    // What a person does, each step once what it needs is on the screen.
    UserSteps user(
        {
            {noDialog,
             [&] {
                 mainWasDisabled = !main().acceptsInput();
                 clickOn(in(setup, "Command3d1"));
             }},
            {[] { return fileDialogShows("pilot"); }, [] { clickFileDialogEntry("pilot"); }},
            {[] { return fileDialogShows("pilot"); }, [] { clickFileDialogChoose(); }},
            {noDialog, [&] { clickOn(in(setup, "Command3d2")); }},
            // Choose with nothing picked takes the folder shown, which is no AOL directory.
            {[] { return fileDialogShows("aol"); }, [] { clickFileDialogChoose(); }},
            {[] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
             [&refusal] {
                 auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                 // The text is read before OK is clicked; closing the box is also what lets the
                 // next step's noDialog condition hold.
                 refusal = box->text();
                 clickOn(box->button(QMessageBox::Ok));
             }},
            {noDialog, [&] { clickOn(in(setup, "Command3d2")); }},
            {[] { return fileDialogShows("aol"); }, [] { clickFileDialogEntry("aol"); }},
            {[] { return fileDialogShows("aol"); }, [] { clickFileDialogChoose(); }},
            {[&] { return noDialog() && in<QComboBox>(setup, "Combo1")->count() > 0; },
             [&] { clickOn(in(setup, "Command3d3")); }},
        },
        [this] {
            while (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
            // The way out for a run that gets stuck: once the dialogs on top are closed, closing
            // Setup lets startUp() return, and the test fails with a message instead of hanging.
            program.hub().form5.close();
        });
    // This call returns only after Setup has closed, so all the steps have to be in place
    // beforehand and run from within it.
    startUp();
    // stepsTaken() counts finished steps, so one more is the step whose condition never came true.
    EXPECT_TRUE(user.done()) << "stuck before step " << user.stepsTaken() + 1;
    ASSERT_EQ(host.endStatus(), std::nullopt);
    EXPECT_TRUE(mainWasDisabled);
    // The refused path ends in a slash because the directory dialog returns directories that way.
    EXPECT_EQ(refusal.toStdString(),
              sample.root.string() + "/ does not look like an AOL directory: it has no organize folder.");
    // Directories are stored in lower case, so the expected path is converted the same way before
    // comparing.
    EXPECT_EQ(settings.readSetting("Files", "Pilot", ""), toLowerCp1252(sample.pilotDir.string()));
    EXPECT_EQ(settings.readSetting("Files", "AOL", ""), toLowerCp1252(sample.aolDir.string()));
    // No step picks a name, so the first entry of Setup's list is the one that gets stored.
    EXPECT_EQ(settings.readSetting("Files", "User Name", ""),
              in<QComboBox>(setup, "Combo1")->itemText(0).toStdString());
    EXPECT_FALSE(setup.isVisible());
    EXPECT_TRUE(main().acceptsInput());
    EXPECT_GT(in<QTreeWidget>(main(), "Outline1")->topLevelItemCount(), 0);
    EXPECT_GT(in<QComboBox>(main(), "Combo2")->count(), 0);
}

// Each case builds its own installation, host, program and views, because a host whose program has
// ended runs nothing more. The fixture's own program is never started here.
TEST_F(FirstRunGuiTest, CancelOrClosingTheMainWindowEndsTheFirstRunAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(qt::HubViews& views)> leave;
    };
    const Case cases[] = {
        {"Cancel", [this](qt::HubViews& v) { clickOn(in(v.setupDialog(), "Command3d4")); }},
        {"the main window's close box", [](qt::HubViews& v) { v.mainWindow().close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir scratch;
        const samples::SampleInstallation fresh = samples::writeSampleInstallation(scratch.path());
        // The file has to be gone before this program starts, and its absence at the end shows
        // that leaving Setup wrote nothing.
        std::filesystem::remove(fresh.settingsFile);
        Settings firstRun(fresh.settingsFile);
        qt::QtHost runHost;
        std::optional<int> status;
        runHost.exitEventLoops = [&status](int s) { status = s; };
        Application run(runHost, firstRun);
        qt::HubViews runViews(run.hub(), runHost, qt::Scale(96));
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!runViews.setupDialog().isVisible()) return;
            // Stopped before leaving, so the way out is taken only once even if closing the
            // windows lets further timer events through.
            user.stop();
            c.leave(runViews);
        });
        // The timer has to be running before startUp(), which waits in Setup until this timer
        // closes it.
        user.start(20);
        runHost.forward([&run] { run.startUp(); });
        settle();
        // The status is checked both as passed to exitEventLoops and as kept by the host.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(runHost.endStatus(), 0);
        EXPECT_FALSE(runViews.mainWindow().isVisible());
        EXPECT_FALSE(runViews.setupDialog().isVisible());
        EXPECT_FALSE(std::filesystem::exists(fresh.settingsFile));
    }
}

}  // namespace
}  // namespace qb::test
