// The desktop host: message boxes, file dialogs, modal runs, the end of the program, the
// wait cursor and the timers.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "HubFixture.h"
#include "ui/qt/TimerBinding.h"

namespace qb::test {
namespace {

// Exercises the host by calling it as the program's forms do and looking at the Qt widgets that
// result. A call that opens a modal dialog blocks until the dialog closes, so the reply is armed
// beforehand, as a ModalAnswer or a single-shot timer, and runs inside the dialog's event loop.
// What the reply sees goes into locals captured by reference, checked once the call returns. Work
// that may throw or end the program goes through host.forward, which stands for one event.
class QtHostTest : public HubFixture {};

TEST_F(QtHostTest, MessageBoxShowsTheCp1252TextAsUnicodeUnderTheProgramsTitle) {
    // Starts as a value the box must not have, so NoIcon below can only have been read from the
    // box itself.
    QMessageBox::Icon icon = QMessageBox::Warning;
    ModalAnswer answer([&icon](QWidget& box) {
        icon = qobject_cast<QMessageBox*>(&box)->icon();
        pressOk(box);
    });
    // One byte per character goes in: E9 comes out as e acute (U+00E9) and 80 as the euro sign
    // (U+20AC), where Latin-1 would give a control character.
    host.messageBox("Courrier retir\xE9 \x80");
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(answer.title(), "Quillbay");
    EXPECT_EQ(answer.text(), QString::fromUtf8("Courrier retir\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
}

TEST_F(QtHostTest, FileDialogTakesTitleFilterAndStartFileAndReturnsTheChoice) {
    const auto aolDir = dir / "aol30";
    std::filesystem::create_directories(aolDir);
    writeFile(aolDir / "aol.exe", "MZ");
    const QString chosen = QString::fromStdString((aolDir / "aol.exe").string());

    QStringList filters;
    QString shownDir;
    ModalAnswer answer([&](QWidget& widget) {
        auto& dialog = *qobject_cast<QFileDialog*>(&widget);
        filters = dialog.nameFilters();
        shownDir = dialog.directory().absolutePath();
        dialog.selectFile(chosen);
        // QFileDialog redeclares accept() as protected; through the QDialog base it is public, and
        // the virtual call still runs the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();
    });
    // The start file gives the directory to open in, and of the "description|pattern" pair one
    // name filter is left, "*.exe".
    const std::optional<std::string> path =
        host.chooseFile({"AOL Directory", (aolDir / "aol.exe").string(), "*.exe|*.exe"});
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(answer.title(), "AOL Directory");
    EXPECT_EQ(filters, QStringList{"*.exe"});
    EXPECT_EQ(shownDir.toStdString(), aolDir.string());
    EXPECT_EQ(path, (aolDir / "aol.exe").string());

    // A cancelled dialog gives nullopt, not an empty path, so callers can tell it from a choice.
    ModalAnswer cancel([](QWidget& dialog) { qobject_cast<QFileDialog*>(&dialog)->reject(); });
    EXPECT_EQ(host.chooseFile({"AOL Directory", "aol.exe", "*.exe|*.exe"}), std::nullopt);
    EXPECT_TRUE(cancel.answered());
}

TEST_F(QtHostTest, DirectoryDialogAnswersTheDirectoryWithItsSeparator) {
    const auto aolDir = dir / "aol30";
    std::filesystem::create_directories(aolDir / "organize");
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString shownDir;
    ModalAnswer answer([&](QWidget& widget) {
        auto& dialog = *qobject_cast<QFileDialog*>(&widget);
        mode = dialog.fileMode();
        shownDir = dialog.directory().absolutePath();
        static_cast<QDialog&>(dialog).accept();  // nothing picked: the directory shown
    });
    // The last argument asks for a directory. The aol.exe named here was never created: its parent
    // is still the directory shown, and the result is that directory with "/" added.
    const auto path = host.chooseFile({"AOL Directory", (aolDir / "aol.exe").string(), "*.exe|*.exe", true});
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(shownDir.toStdString(), aolDir.string());
    EXPECT_EQ(path, aolDir.string() + "/");
}

TEST_F(QtHostTest, ModalRunLastsUntilTheWindowCloses) {
    hub.form1.show();
    settle();
    int setupClicks = 0;
    hub.form1.Command3d12.onClick = [&setupClicks] { ++setupClicks; };
    // Must be scheduled before show(true), which does not return until form5 closes; the 50 ms
    // timer fires inside that modal run.
    QTimer::singleShot(50, [this] {
        EXPECT_TRUE(views.setupDialog().isVisible());
        EXPECT_FALSE(main().acceptsInput());
        // The main window looks as it did, and ignores the user until the dialog closes.
        EXPECT_TRUE(findNamed(main(), "Command3d12")->isEnabled());
        // Neither the click nor the close may get through: setupClicks stays 0 and form1 stays
        // loaded. Closing form5 then lets the blocked show(true) return.
        clickOn(findNamed(main(), "Command3d12"));
        main().close();
        hub.form5.close();
    });
    hub.form5.show(true);
    EXPECT_FALSE(hub.form5.loaded());
    EXPECT_EQ(setupClicks, 0);
    EXPECT_TRUE(hub.form1.loaded());
    EXPECT_TRUE(main().acceptsInput());
}

TEST_F(QtHostTest, ProgramEndInsideAModalRunUnwindsEveryLoop) {
    hub.form1.show();
    settle();
    hub.form5.Command3d3.onClick = [this] { endProgram(host, 4); };
    QTimer::singleShot(50, [this] { clickOn(findNamed(views.setupDialog(), "Command3d3")); });
    // The unwinding started by endProgram passes through the modal run and stops at forward, so
    // the checks below are reached. The fixture's exitEventLoops only records the status, which
    // keeps the test process running.
    host.forward([this] { hub.form5.show(true); });
    EXPECT_EQ(host.endStatus(), 4);
    EXPECT_EQ(exitedWith, 4);
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(views.setupDialog().isVisible());
    // Once the program has ended, nothing more runs, and what asks the host unwinds too.
    bool ran = false;
    host.forward([&ran] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_THROW(host.doEvents(), ProgramEnd);
}

// The text under a message box's own words, as the next box shows it.
QString informativeTextOfNextBox(const std::function<void()>& show) {
    QString more;
    // Armed before show() runs, as the box blocks. The check on answered() tells a box with no
    // informative text from no box at all, since both leave the string empty.
    ModalAnswer answer([&more](QWidget& box) {
        more = qobject_cast<QMessageBox*>(&box)->informativeText();
        pressOk(box);
    });
    show();
    EXPECT_TRUE(answer.answered());
    return more;
}

TEST_F(QtHostTest, TheCauseAndTheRemedyStandUnderTheBoxsOwnText) {
    QString text;
    ModalAnswer answer([&](QWidget& box) {
        text = qobject_cast<QMessageBox*>(&box)->text();
        EXPECT_EQ(
            qobject_cast<QMessageBox*>(&box)->informativeText(),
            QString::fromUtf8("read /p/memopad.dat at offset 9: cut short\n\nPut back a copy \xE2\x82\xAC"));
        pressOk(box);
    });
    // The cause and the remedy are told before the box opens and within the same event, as they
    // wait for the next box. They appear in that order with a blank line between, and the remedy's
    // cp1252 byte 80 becomes the euro sign.
    host.forward([this] {
        host.explain("read /p/memopad.dat at offset 9: cut short");
        host.advise("Put back a copy \x80");
        host.messageBox("Error 75PARTIE1 =0");
    });
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(text, "Error 75PARTIE1 =0");
    // Told once: the next box has its own words alone, and so has a box after an event that
    // told a cause but showed none.
    EXPECT_EQ(informativeTextOfNextBox([this] { host.messageBox("Warning"); }), "");
    host.forward([this] { host.explain("a damaged message, told to no box"); });
    EXPECT_EQ(informativeTextOfNextBox([this] { host.forward([this] { host.messageBox("Warning"); }); }), "");
}

TEST_F(QtHostTest, AFailingHandlerIsToldInAMessageBoxAndTheProgramGoesOn) {
    // Set first so that the check for no override cursor shows that a failing handler does not
    // leave the hourglass behind.
    host.setMousePointer(MousePointer::Hourglass);
    const QString more = informativeTextOfNextBox([&] {
        host.forward([] { throw std::runtime_error("cannot read /p/users.dat: Input/output error"); });
    });
    EXPECT_TRUE(more.startsWith("cannot read /p/users.dat: Input/output error\n\nQuillbay goes on"))
        << more.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An ordinary exception is not a program end: no status is set, and the next forward still
    // runs its function.
    EXPECT_EQ(host.endStatus(), std::nullopt);
    bool ran = false;
    host.forward([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(QtHostTest, HourglassIsOneOverrideCursorAndTheArrowTakesItAway) {
    host.setMousePointer(MousePointer::Hourglass);
    // Qt keeps override cursors on a stack. If the second call pushed another one, the single
    // Default below would remove just that and leave the hourglass showing.
    host.setMousePointer(MousePointer::Hourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    host.setMousePointer(MousePointer::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtHostTest, TopmostKeepsThePlaceAndSize) {
    hub.form1.show();
    settle();
    const QRect before = main().geometry();
    // Changing the window flags of a visible widget makes Qt hide it and may move it, hence the
    // checks that it is visible again with its old geometry.
    host.makeTopmost("Form1");
    settle();
    EXPECT_TRUE(main().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().geometry(), before);
}

TEST(TimerBindingTest, CountsWhileRunningAndTicksTheTimer) {
    qt::QtHost host;
    Timer timer("Timer1", 15, true);
    int ticks = 0;
    timer.onTick = [&ticks] { ++ticks; };
    qt::TimerBinding binding(timer, host);
    EXPECT_TRUE(binding.qtTimer().isActive());
    // Runs the event loop until two ticks have come, for at most 2 seconds; at 15 ms apart they
    // normally need about 30 ms.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 2000);

    timer.setEnabled(false);
    EXPECT_FALSE(binding.qtTimer().isActive());
    const int stopped = ticks;
    // Four intervals of 15 ms, long enough for a timer still running to show itself.
    QTest::qWait(60);
    EXPECT_EQ(ticks, stopped);

    timer.setEnabled(true);
    timer.setInterval(0);  // the About window's way of stopping for good
    EXPECT_FALSE(binding.qtTimer().isActive());
    // The timer stayed enabled while its interval was 0, so a nonzero interval alone starts it
    // again. A plain QTimer at 0 would instead fire on every pass of the event loop.
    timer.setInterval(40);
    EXPECT_TRUE(binding.qtTimer().isActive());
    EXPECT_EQ(binding.qtTimer().interval(), 40);
}

TEST_F(QtHostTest, TimersOfAWindowCountOnlyWhileItIsLoaded) {
    // The About window's timer, started by the splash: closing the window early stops it.
    hub.form2.showSplash();
    settle();
    const QTimer* closeTimer = views.about().timer("Timer1");
    ASSERT_NE(closeTimer, nullptr);
    EXPECT_TRUE(closeTimer->isActive());
    // Closed while the timer is still counting; the Qt timer must stop with the window, or it
    // would tick for a form no longer loaded.
    hub.form2.close();
    settle();
    EXPECT_FALSE(closeTimer->isActive());
}

}  // namespace
}  // namespace qb::test
