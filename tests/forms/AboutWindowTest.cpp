/*
 * Checks the two ways Form2 opens over a recording host: as a splash that a timer closes, and as a
 * modal window started from the main window. The splash takes its place from the main window's
 * stored position, the modal one from the position the window has now. A click on Image1 or
 * Label10 closes it.
 */
#include <gtest/gtest.h>

#include "HubFixture.h"

namespace qb::test {
namespace {

using AboutWindowTest = HubTest;

TEST_F(AboutWindowTest, SplashSitsAgainstTheStoredMainWindowAndClosesOnItsTimer) {
    ASSERT_TRUE(settings.writeSetting("Main Window", "Top", " 1095"));
    ASSERT_TRUE(settings.writeSetting("Main Window", "Left", " 150"));
    Form2& about = hub.form2;
    about.showSplash();

    // Offsets from the stored position: 150 + 1718 = 1868 and 1095 + 2000 = 3095.
    EXPECT_EQ(about.left(), 1868);
    EXPECT_EQ(about.top(), 3095);
    EXPECT_EQ(about.clientHeight(), 2235);
    EXPECT_TRUE(about.visible());
    EXPECT_FALSE(about.Frame1.visible());
    EXPECT_EQ(host.topmost, std::vector<std::string>{"Form2"});
    EXPECT_TRUE(host.modalRuns.empty());
    EXPECT_TRUE(about.Timer1.running());

    about.Timer1.tick();
    // Closing brings Frame1 back and leaves the interval at 0, so showSplash has to hide the one
    // and set the other at each opening.
    EXPECT_FALSE(about.loaded());
    EXPECT_TRUE(about.Frame1.visible());
    EXPECT_EQ(about.Timer1.interval(), 0);
    about.Timer1.setEnabled(true);  // armed again after it closed: it cannot fire
    EXPECT_FALSE(about.Timer1.running());

    about.showSplash();  // a new opening has its two seconds again
    EXPECT_EQ(about.Timer1.interval(), 2000);
    EXPECT_TRUE(about.Timer1.running());
}

TEST_F(AboutWindowTest, ClickingThePictureOrTheWindowClosesIt) {
    Form2& about = hub.form2;
    for (Label* target : {static_cast<Label*>(&about.Image1), &about.Label10}) {
        SCOPED_TRACE(target->name());
        about.showSplash();
        target->click();
        EXPECT_FALSE(about.loaded());
    }
}

TEST_F(AboutWindowTest, AboutModeSitsAgainstTheCurrentMainWindowModallyAndTaller) {
    ASSERT_TRUE(settings.writeSetting("Main Window", "Top", " 1095"));
    ASSERT_TRUE(settings.writeSetting("Main Window", "Left", " 150"));
    main.load();
    // Moved off the stored 150 and 1095, so the place checked below can only come from the current
    // one: 2000 + 1718 = 3718 and 1000 + 150 = 1150.
    main.move(2000, 1000);
    Form2& about = hub.form2;
    int opened = 0;
    host.onModal = [&](const std::string& form) {
        ++opened;
        EXPECT_EQ(form, "Form2");
        EXPECT_EQ(about.left(), 3718);
        EXPECT_EQ(about.top(), 1150);
        EXPECT_EQ(about.height(), 2265 + 3735);
        EXPECT_FALSE(main.enabled());
        EXPECT_FALSE(about.Timer1.running());
        about.Label10.click();
    };

    main.Image1.click();
    EXPECT_FALSE(main.Timer1.enabled());  // the check timer stays stopped
    EXPECT_TRUE(main.enabled());
    EXPECT_FALSE(about.loaded());
    main.Label27.click();  // the caption over the picture opens it too
    EXPECT_EQ(opened, 2);  // and starts again from the designed height
}

}  // namespace
}  // namespace qb::test
