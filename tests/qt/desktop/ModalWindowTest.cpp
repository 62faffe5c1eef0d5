// Modal windows on a desktop with a window manager: they stay in front of the window they
// disable, a click on that window hands the focus to them, and they belong to it.
#include <QTimer>

#include "shell/SetupOperations.h"

#include "DesktopFixture.h"

namespace qb::test {
namespace {

class ModalWindowTest : public DesktopFixture {};

TEST_F(ModalWindowTest, AClickOnTheDisabledOwnerLeavesTheModalWindowInFrontWithTheFocus) {
    qt::WindowView& main = views.mainWindow();
    qt::WindowView& viewer = views.viewer();
    hub.form1.show();
    // The viewer, away from the others, is where the focus is before each click.
    hub.form3.show();
    hub.form3.move(10500, 9000);
    ASSERT_TRUE(managed(main));
    ASSERT_TRUE(managed(viewer));

    struct Case {
        const char* what;
        qt::WindowView& view;
        std::function<void()> open;  // returns when the window has closed
    };
    const Case cases[] = {
        {"the About window", views.about(), [this] { hub.openAboutWindow(); }},
        {"the Setup dialog of the first run", views.setupDialog(), [this] { hub.form5.show(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            struct CloseAtEnd {
                Window& form;
                ~CloseAtEnd() { form.close(); }
            } closeAtEnd{c.view.form()};
            ASSERT_TRUE(managed(c.view));
            EXPECT_EQ(desktop::transientFor(idOf(c.view)), idOf(main));
            EXPECT_FALSE(main.acceptsInput());

            clickAt(viewer, QPoint(40, 40));
            ASSERT_TRUE(waitFor([&] { return focused(viewer); }));
            // Where the main window shows past the modal one: its folder tree's title.
            clickAt(main, QPoint(20, 18));
            EXPECT_TRUE(waitFor([&] { return focused(c.view); }));
            EXPECT_TRUE(stackedAbove(c.view, main));
            checked = true;
        });
        c.open();
        EXPECT_TRUE(checked);
        EXPECT_TRUE(main.acceptsInput());
    }
}

TEST_F(ModalWindowTest, SetupOpenedFromTheMainWindowIsItsDialogAndCannotBeMinimisedAlone) {
    qt::WindowView& main = views.mainWindow();
    hub.form1.show();
    ASSERT_TRUE(managed(main));
    hub.openSetupDialog();
    qt::WindowView& setup = views.setupDialog();
    ASSERT_TRUE(managed(setup));
    EXPECT_EQ(desktop::transientFor(idOf(setup)), idOf(main));
    EXPECT_EQ(desktop::windowType(idOf(setup)), "DIALOG");
    EXPECT_FALSE(desktop::minimisable(idOf(setup)));
    // The main window is no dialog and keeps its own minimise.
    EXPECT_EQ(desktop::windowType(idOf(main)), "NORMAL");
    EXPECT_TRUE(desktop::minimisable(idOf(main)));
    hub.form5.close();
}

// The window a message box or file dialog appeared over, as the window manager was told.
desktop::WindowId ownerOfNextDialog(const std::function<void()>& open) {
    desktop::WindowId owner = 0;
    ModalAnswer answer([&owner](QWidget& dialog) {
        const desktop::WindowId id = DesktopFixture::idOf(dialog);
        if (!QTest::qWaitFor([&] { return desktop::transientFor(id) != 0; }, 5000))
            ADD_FAILURE() << "no owner";
        owner = desktop::transientFor(id);
        dialog.close();
    });
    open();
    return owner;
}

TEST_F(ModalWindowTest, MessageBoxesAndFileDialogsBelongToTheWindowTheyAreAbout) {
    qt::WindowView& main = views.mainWindow();
    hub.form1.show();
    ASSERT_TRUE(managed(main));

    // Over the splash of the start-up, a message is the main window's: the splash goes away
    // by itself.
    hub.form2.showSplash();
    ASSERT_TRUE(managed(views.about()));
    EXPECT_EQ(ownerOfNextDialog([this] { host.messageBox("From the start-up"); }), idOf(main));
    hub.form2.close();

    hub.form5.Command3d1.onClick = [this] { choosePilotDirectory(hub); };
    hub.openSetupDialog();
    qt::WindowView& setup = views.setupDialog();
    ASSERT_TRUE(managed(setup));
    ASSERT_TRUE(waitFor([&] { return focused(setup); }));
    EXPECT_EQ(ownerOfNextDialog([this] { host.messageBox("From the Setup dialog"); }), idOf(setup));
    EXPECT_EQ(ownerOfNextDialog([this] { hub.form5.Command3d1.click(); }), idOf(setup));
}

}  // namespace
}  // namespace qb::test
