/*
 * Drives the setup dialog, hub.form5, through the shared fixture: its opening from the main
 * window, check boxes that clear each other, and modal runs under the fixture's host. The tests
 * look at both windows, because opening the dialog locks two buttons of the main window and
 * closing it has to release them.
 */
#include <gtest/gtest.h>

#include "HubFixture.h"

namespace qb::test {
namespace {

using SetupDialogTest = HubTest;

TEST_F(SetupDialogTest, OpeningFromTheMainWindowResetsItsViewAndLocksStart) {
    main.load();
    main.move(1000, 2000);
    main.showMainControlsPage();
    main.toggleOutlineSize();
    hub.SetupState = 0;

    main.Command3d12.click();

    EXPECT_FALSE(main.outlineGrown());
    EXPECT_FALSE(main.mainControlsPageShowing());
    EXPECT_TRUE(main.Combo1.visible());
    EXPECT_TRUE(hub.form5.visible());
    // The dialog is placed from the main window's corner: with that at 1000, 2000 it lands at
    // 5590, 2760.
    EXPECT_EQ(hub.form5.left(), 1000 + 4590);
    EXPECT_EQ(hub.form5.top(), 2000 + 760);
    EXPECT_EQ(hub.SetupState, 1);
    EXPECT_FALSE(hub.form5.Frame1.visible());
    EXPECT_EQ(host.topmost, std::vector<std::string>{"Form5"});
    EXPECT_TRUE(host.modalRuns.empty());
    EXPECT_FALSE(main.Command3d11.enabled());
    EXPECT_FALSE(main.Command3d12.enabled());

    // Not 1, so that the 1 expected at the end can only come from the closing.
    hub.SetupState = 2;
    hub.form5.close();
    EXPECT_FALSE(hub.form5.loaded());
    EXPECT_TRUE(hub.form5.Frame1.visible());
    EXPECT_TRUE(main.Command3d11.enabled());
    EXPECT_TRUE(main.Command3d12.enabled());
    EXPECT_EQ(hub.SetupState, 1);
}

TEST_F(SetupDialogTest, CheckBoxesExcludeEachOtherAndMoveSentMailReachesTheMainWindow) {
    Form5& setup = hub.form5;
    setup.show();

    setup.Check3d5.click();  // Receive Only
    setup.Check3d7.click();  // Send Only
    EXPECT_EQ(setup.Check3d5.value(), 0);
    setup.Check3d5.click();
    EXPECT_EQ(setup.Check3d7.value(), 0);

    setup.Check3d2.click();  // Delete sent mail
    setup.Check3d4.click();  // Move sent mail
    EXPECT_EQ(setup.Check3d2.value(), 0);
    EXPECT_TRUE(main.Combo4.enabled());
    EXPECT_TRUE(main.Label5.enabled());
    EXPECT_EQ(hub.state.MoveSentOption, 0);  // the settings change only with OK

    setup.Check3d2.click();  // unchecks Move, which disables the SentMail list again
    EXPECT_EQ(setup.Check3d4.value(), 0);
    EXPECT_FALSE(main.Combo4.enabled());
    EXPECT_FALSE(main.Label5.enabled());
}

TEST_F(SetupDialogTest, ModalRunDisablesTheMainWindowUntilItCloses) {
    main.load();
    // Starts as true, so the false expected below also proves that the callback ran.
    bool mainEnabledInside = true;
    host.onModal = [&](const std::string& form) {
        EXPECT_EQ(form, "Form5");
        mainEnabledInside = main.enabled();
        hub.form5.close();  // the user closes the dialog
    };
    hub.form5.show(true);
    EXPECT_FALSE(mainEnabledInside);
    EXPECT_TRUE(main.enabled());
    EXPECT_EQ(host.modalRuns, std::vector<std::string>{"Form5"});
    EXPECT_FALSE(hub.form5.loaded());
}

TEST_F(SetupDialogTest, ModalRunThatNeverClosesStillGivesTheMainWindowBack) {
    main.load();
    // No onModal is set here, so nothing closes the dialog; the main window must be enabled again
    // while ProgramEnd passes through.
    EXPECT_THROW(hub.form5.show(true), ProgramEnd);
    EXPECT_TRUE(main.enabled());
}

}  // namespace
}  // namespace qb::test
