// The windows' widgets: where they are, what they show, and what a click on them does.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

#include "HubFixture.h"
#include "ui/qt/Scale.h"

namespace qb::test {
namespace {

using qt::Scale;

// A twip is 1/1440 inch, so a pixel is 15 twips at 96 dpi, 10 at 144 and 7.5 at 192. 9645 twips at
// 144 dpi are 964.5 pixels and round up to 965; -420 at 192 dpi are exactly -56.
TEST(ScaleTest, FifteenTwipsAPixelAt96DpiAndFewerOnDenserScreens) {
    EXPECT_EQ(Scale(96).pixels(9645), 643);
    EXPECT_EQ(Scale(96).twips(643), 9645);
    EXPECT_EQ(Scale(144).pixels(9645), 965);
    EXPECT_EQ(Scale(192).pixels(-420), -56);
}

class WindowViewTest : public HubFixture {};

TEST_F(WindowViewTest, MainWindowIsPlacedAndSizedFromTheFormInPixels) {
    // Written before the form is shown, because the placement is taken from the settings on the
    // way to the screen. 2000 / 15 = 133.3 gives 133 pixels and 1005 / 15 gives 67; the leading
    // blank in the values must do no harm.
    ASSERT_TRUE(settings.writeSetting("Main Window", "Left", " 2000"));
    ASSERT_TRUE(settings.writeSetting("Main Window", "Top", " 1005"));
    hub.form1.show();
    settle();
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().windowTitle(), "Quillbay");
    EXPECT_EQ(main().size(), QSize(643, 401));
    EXPECT_EQ(main().pos(), QPoint(133, 67));
    // Not resizable: the client size is fixed.
    EXPECT_EQ(main().minimumSize(), main().maximumSize());

    struct Expected {
        const char* name;
        QRect pixels;
    };
    for (const Expected& e :
         {Expected{"List11", {267, 24, 370, 132}}, Expected{"Command3d11", {269, 368, 81, 26}},
          Expected{"Label12", {7, 8, 149, 17}}, Expected{"command3d1", {420, 175, 32, 32}}}) {
        QWidget* w = widget(main(), e.name);
        // Stops here if the widget is missing, since the next line uses it.
        ASSERT_NE(w, nullptr) << e.name;
        EXPECT_EQ(w->geometry(), e.pixels) << e.name;
    }
}

TEST_F(WindowViewTest, LayoutScalesWithTheLogicalDpi) {
    // A second hub with views of its own, on the fixture's host and settings. The views are
    // declared after the hub they are built on, so they are destroyed before it.
    Hub other(host, settings);
    qt::HubViews large(other, host, Scale(144));
    other.form1.show();
    settle();
    // One and a half times the 96 dpi size of 643 x 401, rounded from the twips: 964.5 gives 965
    // and 601.5 gives 602.
    EXPECT_EQ(large.mainWindow().size(), QSize(965, 602));
    // The same list is at 267, 24 with 370 x 132 pixels at 96 dpi; 267 * 1.5 = 400.5 becomes 401.
    EXPECT_EQ(findNamed(large.mainWindow(), "List11")->geometry(), QRect(401, 36, 555, 198));
}

// How many device pixels thick each side of the frame is, seen across the middle of the picture
// (runs of the frame colour from each edge inwards).
std::array<int, 4> frameSides(const QImage& image, const QColor& color) {
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    const auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               image.pixelColor(x, y) == color) {
            ++n;
            x += dx;
            y += dy;
        }
        return n;
    };
    return {run(midX, 0, 0, 1), run(midX, image.height() - 1, 0, -1), run(0, midY, 1, 0),
            run(image.width() - 1, midY, -1, 0)};
}

TEST_F(WindowViewTest, FrameLinesAreWholeDevicePixelsAtFractionalScales) {
    hub.form1.show();
    settle();
    // A bordered label, the Pilot Settings page's rectangle (2 pixels wide) and a line, drawn at
    // 1.5 and at 1.25, each where it lies in the window, so that it starts part way into a pixel.
    for (const double ratio : {1.5, 1.25}) {
        for (const auto& [name, width] :
             {std::pair{"Label12", 1}, std::pair{"Shape1", 2}, std::pair{"Label26", 1}}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(ratio));
            QWidget* w = widget(main(), name);
            ASSERT_NE(w, nullptr);
            const QPoint at = w->mapTo(&main(), QPoint(0, 0));
            QImage image(QSize(main().width(), main().height()) * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::magenta);
            w->render(&image, at, QRegion(), QWidget::DrawWindowBackground);
            // What was drawn: the box of every pixel that is not the magenta under it.
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) != QColor(Qt::magenta)) box |= QRect(x, y, 1, 1);
            const QImage drawn = image.copy(box);
            const QColor border =
                name == std::string("Shape1") ? QColor(Qt::black) : w->palette().color(QPalette::WindowText);
            const std::array<int, 4> sides = frameSides(drawn, border);
            for (const int side : sides) EXPECT_EQ(side, std::lround(width * ratio));
            EXPECT_EQ(*std::max_element(sides.begin(), sides.end()),
                      *std::min_element(sides.begin(), sides.end()))
                << sides[0] << " " << sides[1] << " " << sides[2] << " " << sides[3];
        }
    }
}

TEST_F(WindowViewTest, CaptionsLooksAndWorkingControls) {
    hub.form1.show();
    settle();
    auto* folderTitle = widget<QLabel>(main(), "Label12");
    ASSERT_NE(folderTitle, nullptr);
    EXPECT_EQ(folderTitle->text(), " Personnal Filing Cabinet");
    // Its single border, in the text colour, around the light grey.
    const QImage title = folderTitle->grab().toImage();
    EXPECT_EQ(title.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(title.pixelColor(title.width() - 1, title.height() - 1), QColor(Qt::black));
    EXPECT_EQ(title.pixelColor(1, 1), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(folderTitle->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_TRUE(folderTitle->font().bold());
    EXPECT_FALSE(widget(main(), "Command3d10")->font().bold());
    EXPECT_EQ(widget<QPushButton>(main(), "Command3d11")->text(), "START");
    EXPECT_FALSE(widget<QPushButton>(main(), "command3d1")->icon().isNull());
    EXPECT_EQ(widget<QLabel>(main(), "Label27")->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The hidden working lists and text boxes sit outside the client area: no widget at all.
    for (const char* name : {"List12", "List14", "Text1", "Text7", "List5"}) {
        EXPECT_EQ(widget(main(), name), nullptr) << name;
    }
    // Activation took the cover panel away.
    EXPECT_FALSE(shown(main(), "Frame1"));
}

TEST_F(WindowViewTest, PageTabsSwitchThePagesThroughTheForm) {
    hub.form1.show();
    settle();
    // Combo2 stands for the page shown first and Label22 for the main controls page; exactly one
    // of the two may show at a time.
    EXPECT_TRUE(shown(main(), "Combo2"));
    EXPECT_FALSE(shown(main(), "Label22"));

    clickOn(widget(main(), "Label15"));
    settle();
    // The form's own flag is checked along with the widgets: a view that swapped its pages without
    // telling the form would fail here.
    EXPECT_TRUE(hub.form1.mainControlsPageShowing());
    EXPECT_TRUE(shown(main(), "Label22"));
    EXPECT_TRUE(shown(main(), "Check3d4"));
    EXPECT_FALSE(shown(main(), "Combo2"));

    clickOn(widget(main(), "Label14"));
    settle();
    EXPECT_FALSE(hub.form1.mainControlsPageShowing());
    EXPECT_TRUE(shown(main(), "Image1"));
    EXPECT_EQ(widget(main(), "Image1")->cursor().shape(), Qt::UpArrowCursor);
}

TEST_F(WindowViewTest, OutlineToggleGrowsTheTreeAndMovesItsButtons) {
    hub.form1.show();
    settle();
    QWidget* outline = widget(main(), "Outline1");
    // Height and button position are measured before the click, so the checks below are about the
    // change and not about fixed coordinates.
    const int height = outline->height();
    const int buttonTop = widget(main(), "Command3d10")->y();
    clickOn(widget(main(), "Command3d13"));
    settle();
    // 234 pixels are 3510 twips at 15 a pixel. The button below moves by the same amount, which
    // keeps its distance from the tree.
    EXPECT_EQ(outline->height(), height + 234);
    EXPECT_EQ(widget(main(), "Command3d10")->y(), buttonTop + 234);
    EXPECT_EQ(widget<QPushButton>(main(), "Command3d13")->text(), "^");
    EXPECT_FALSE(shown(main(), "Combo1"));
    clickOn(widget(main(), "Command3d13"));
    settle();
    // The second click on the same button must undo the first one completely.
    EXPECT_EQ(outline->height(), height);
    EXPECT_TRUE(shown(main(), "Combo1"));
}

TEST_F(WindowViewTest, CheckBoxClicksRunTheFormsCascade) {
    hub.form1.show();
    hub.form1.showMainControlsPage();
    settle();
    auto* moveSent = widget<QCheckBox>(main(), "Check3d4");
    auto* deleteSent = widget<QCheckBox>(main(), "Check3d6");
    auto* sentMail = widget<QComboBox>(main(), "Combo4");
    EXPECT_FALSE(sentMail->isEnabled());

    clickOn(moveSent);
    settle();
    EXPECT_TRUE(moveSent->isChecked());
    EXPECT_EQ(hub.state.MoveSentOption, 1);
    EXPECT_TRUE(sentMail->isEnabled());
    EXPECT_TRUE(widget(main(), "Label5")->isEnabled());

    clickOn(deleteSent);
    settle();
    EXPECT_TRUE(deleteSent->isChecked());
    // Nobody clicked this box the second time: the form cleared it, and the widget has to follow.
    EXPECT_FALSE(moveSent->isChecked());
    EXPECT_EQ(hub.state.MoveSentOption, 0);
    EXPECT_FALSE(sentMail->isEnabled());

    // A disabled box ignores the click, and the widget keeps showing the form's value.
    hub.form1.Check3d2.setEnabled(false);
    // The click goes to the widget, which could toggle by itself; both it and the form must still
    // say unchecked.
    clickOn(widget(main(), "Check3d2"));
    settle();
    EXPECT_FALSE(widget<QCheckBox>(main(), "Check3d2")->isChecked());
    EXPECT_EQ(hub.form1.Check3d2.value(), 0);
}

TEST_F(WindowViewTest, SetupButtonOpensTheDialogTopmostUntilItCloses) {
    hub.form1.show();
    settle();
    clickOn(widget(main(), "Command3d12"));
    settle();
    qt::WindowView& setup = views.setupDialog();
    EXPECT_TRUE(setup.isVisible());
    EXPECT_EQ(setup.windowTitle(), "Quillbay Setup");
    EXPECT_EQ(setup.size(), QSize(339, 348));
    EXPECT_TRUE(setup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // While the dialog is open, the main window's START and Setup buttons are disabled.
    EXPECT_FALSE(widget(main(), "Command3d11")->isEnabled());
    EXPECT_FALSE(widget(main(), "Command3d12")->isEnabled());

    // Closing it from the title bar runs its close handling: the buttons come back, and
    // the window loses the topmost flag with the opening it belonged to.
    setup.close();
    settle();
    // The close has to reach the form: a widget that merely hid itself would leave form5 loaded.
    EXPECT_FALSE(hub.form5.loaded());
    EXPECT_FALSE(setup.isVisible());
    EXPECT_FALSE(setup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowViewTest, ClosingTheMainWindowRunsItsCloseHandlingAndEndsTheProgram) {
    hub.form1.show();
    settle();
    int closes = 0;
    // Counts the calls, so that a close handled twice is caught as well as one not handled at all.
    hub.form1.onClose = [&closes] { ++closes; };
    main().close();
    settle();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(hub.form1.loaded());
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(exitedWith, 0);
}

TEST_F(WindowViewTest, PageTabsHotSyncAndAboutWorkFromTheKeyboard) {
    hub.form1.show();
    int hotSyncClicks = 0;
    // A counter takes the place of the label's click handler, so pressing the key does nothing but
    // count.
    hub.form1.Label26.onClick = [&hotSyncClicks] { ++hotSyncClicks; };
    settle();
    // The assertion inside returns from the lambda and not from the test, so the test goes on
    // after a missing widget.
    auto press = [this](const char* name, Qt::Key key) {
        QWidget* target = widget(main(), name);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->focusPolicy(), Qt::StrongFocus) << name;
        // The key is sent straight to the widget, but the focus is set first, as it would be for
        // someone who had tabbed there.
        target->setFocus();
        QTest::keyClick(target, key);
        settle();
    };
    press("Label15", Qt::Key_Space);
    EXPECT_TRUE(hub.form1.mainControlsPageShowing());
    press("Label14", Qt::Key_Return);
    EXPECT_FALSE(hub.form1.mainControlsPageShowing());
    press("Label26", Qt::Key_Space);
    EXPECT_EQ(hotSyncClicks, 1);

    // About opens on Enter, and closes on Space (the window has no title bar to close it by).
    bool closedByKey = false;
    // Queued before the About window opens: the window runs modally, so press() returns when it
    // has closed, and the timer fires from inside that run.
    QTimer::singleShot(0, [&] {
        QWidget* cover = widget(views.about(), "Label10");
        // Whatever goes wrong in here, the form gets closed; otherwise the modal run would never
        // end and the test would hang.
        if (!cover) return hub.form2.close();
        cover->setFocus();
        QTest::keyClick(cover, Qt::Key_Space);
        // Read before the fallback close below, so it is true just when the key did the closing.
        closedByKey = !hub.form2.loaded();
        if (!closedByKey) hub.form2.close();
    });
    press("Image1", Qt::Key_Return);
    EXPECT_TRUE(closedByKey);
    // Plain labels take no focus.
    EXPECT_EQ(widget(main(), "Label13")->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowViewTest, ClosingTheMainWindowBehindTheAboutWindowClosesBoth) {
    hub.form1.show();
    settle();
    int closes = 0;
    hub.form1.onClose = [&closes] { ++closes; };
    // The user closes the disabled main window while the About window runs modally.
    QTimer::singleShot(0, [this] { main().close(); });
    // Comes back when the queued close of the main window has ended the modal run.
    hub.openAboutWindow();
    EXPECT_FALSE(hub.form2.loaded());
    EXPECT_EQ(closes, 0);  // not inside the modal run: once it has returned
    settle();
    // The close put off during the modal run is carried out once, when the events are next
    // handled.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(hub.form1.loaded());
    EXPECT_EQ(exitedWith, 0);
}

TEST_F(WindowViewTest, AboutWindowIsBorderedWithoutCaptionAndTallerInAboutMode) {
    hub.form1.show();
    settle();
    // The splash does not run modally: the call returns with the window open, and the test can go
    // on to measure it.
    hub.form2.showSplash();
    settle();
    qt::WindowView& about = views.about();
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    // 6240 x 2235 twips of client area inside a one-pixel border.
    EXPECT_EQ(about.size(), QSize(418, 151));
    // 6240 / 15 = 416 and 2235 / 15 = 149. The border adds a pixel on each side, which makes the
    // window 418 x 151 and puts the client area at 1, 1.
    EXPECT_EQ(about.clientArea().geometry(), QRect(1, 1, 416, 149));
    EXPECT_EQ(findNamed(about, "Image1")->size(), QSize(417, 147));
    // A click on Label10 closes the window, which has no caption to close it by.
    clickOn(findNamed(about, "Label10"));
    settle();
    EXPECT_FALSE(hub.form2.loaded());
}

}  // namespace
}  // namespace qb::test
