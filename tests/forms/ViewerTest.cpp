/*
 * Checks where the viewer opens, how its text box follows its size, and how its place goes out to
 * the settings and back. Opening reads four values from "Viewer Window", with a default for a
 * missing one, and closing writes them again, so closing and showing must give the same place. The
 * text box gets the window's size less 120 in width and 420 in height.
 */
#include <gtest/gtest.h>

#include <string>

#include "HubFixture.h"

namespace qb::test {
namespace {

using ViewerTest = HubTest;

TEST_F(ViewerTest, FirstUseOpensAtTheDefaultPlace) {
    Form3& viewer = hub.form3;
    viewer.show();
    EXPECT_EQ(viewer.left(), 2100);
    EXPECT_EQ(viewer.top(), 1710);
    EXPECT_EQ(viewer.width(), 8550);
    EXPECT_EQ(viewer.height(), 4800);
    EXPECT_EQ(viewer.Text1.layout(), (Rect{0, 0, 8430, 4380}));
    EXPECT_EQ(viewer.caption(), "Quillbay Viewer");
}

TEST_F(ViewerTest, StoredValuesArePlacedAndTextThatIsNotANumberIsZero) {
    ASSERT_TRUE(settings.writeSetting("Viewer Window", "Top", " 300"));
    ASSERT_TRUE(settings.writeSetting("Viewer Window", "Left", "abc"));
    ASSERT_TRUE(settings.writeSetting("Viewer Window", "Width", " 6000.4"));
    Form3& viewer = hub.form3;
    viewer.show();
    EXPECT_EQ(viewer.top(), 300);
    EXPECT_EQ(viewer.left(), 0);
    EXPECT_EQ(viewer.height(), 4800);  // missing: the default
    EXPECT_EQ(viewer.width(), 6000);
    EXPECT_EQ(viewer.Text1.layout(), (Rect{0, 0, 5880, 4380}));
}

TEST_F(ViewerTest, TextBoxFollowsEverySize) {
    Form3& viewer = hub.form3;
    viewer.show();
    viewer.resize(6000, 3000);
    EXPECT_EQ(viewer.Text1.layout(), (Rect{0, 0, 5880, 2580}));
    viewer.resize(90, 300);  // smaller than the frame: an empty box, not a negative one
    // 90 - 120 and 300 - 420 both fall below zero, so width and height are held at 0.
    EXPECT_EQ(viewer.Text1.layout(), (Rect{0, 0, 0, 0}));
}

TEST_F(ViewerTest, TypingChangesNothing) {
    Form3& viewer = hub.form3;
    viewer.show();
    viewer.Text1.setText("Subject: hello\r\n");
    viewer.Text1.type("abc1\r\b\x16 ");
    EXPECT_EQ(viewer.Text1.text(), "Subject: hello\r\n");
}

TEST_F(ViewerTest, CloseStoresThePlaceAndTheNextOpeningUsesIt) {
    Form3& viewer = hub.form3;
    viewer.show();
    viewer.Text1.setText("first message");
    viewer.move(-15, 1234);
    viewer.resize(6000, 3000);
    viewer.close();

    EXPECT_FALSE(viewer.loaded());
    // A stored number that is not negative has a blank where the minus sign would stand: " 1234"
    // but "-15".
    EXPECT_EQ(settings.readSetting("Viewer Window", "Top", ""), " 1234");
    EXPECT_EQ(settings.readSetting("Viewer Window", "Left", ""), "-15");
    EXPECT_EQ(settings.readSetting("Viewer Window", "Height", ""), " 3000");
    EXPECT_EQ(settings.readSetting("Viewer Window", "Width", ""), " 6000");
    std::string file = readFile(settings.file());
    // The positions in the file show the order of the keys: Top, Left, Height, Width.
    EXPECT_LT(file.find("Top="), file.find("Left="));
    EXPECT_LT(file.find("Left="), file.find("Height="));
    EXPECT_LT(file.find("Height="), file.find("Width="));

    viewer.show();
    EXPECT_EQ(viewer.left(), -15);
    EXPECT_EQ(viewer.top(), 1234);
    EXPECT_EQ(viewer.Text1.layout(), (Rect{0, 0, 5880, 2580}));
    EXPECT_EQ(viewer.Text1.text(), "");  // a new opening starts empty
}

TEST_F(ViewerTest, ClosingAViewerThatWasNeverOpenWritesWhatItRead) {
    // Nothing is stored yet, so the values written are the defaults of a first opening; closing
    // has to read the place before it writes it.
    hub.form3.close();
    EXPECT_EQ(settings.readSetting("Viewer Window", "Top", ""), " 1710");
    EXPECT_EQ(settings.readSetting("Viewer Window", "Left", ""), " 2100");
    EXPECT_EQ(settings.readSetting("Viewer Window", "Height", ""), " 4800");
    EXPECT_EQ(settings.readSetting("Viewer Window", "Width", ""), " 8550");
    EXPECT_FALSE(hub.form3.loaded());
}

}  // namespace
}  // namespace qb::test
