// The folder tree: levels become a tree, the pictures follow expanding and collapsing, and
// clicks and the keyboard reach the outline.
#include <QTest>
#include <QTreeWidget>

#include "HubFixture.h"
#include "ui/qt/Art.h"

namespace qb::test {
namespace {

// Tests that compare the form's Outline1 control with the QTreeWidget that shows it. The fixture
// builds six entries on three levels, records the current index at each outline click, and finds
// the tree only after settle(). Entries are addressed by their position in the outline's flat
// list, which is also the tree's depth-first order. The tests then act on one side, settle, and
// check structure, pictures or clicks on the other.
class OutlineViewTest : public HubFixture {
protected:
    void SetUp() override {
        hub.form1.show();
        Outline& outline = hub.form1.Outline1;
        outline.addItem("Incoming FlashMail", 1);
        // An entry belongs to the nearest earlier entry one level up. Family and Work are thus
        // under Correspondence (index 1), Cousins (index 3) is under Family, and Newsletters
        // (index 5) is back at the top.
        outline.addItem("Correspondence", 1);
        outline.addItem("Family", 2);
        outline.addItem("Cousins", 3);
        outline.addItem("Work", 2);
        outline.addItem("Newsletters", 1);
        // The index is read while the click runs, so the recorded number shows that the current
        // entry had already changed by then.
        outline.onClick = [this] { clicks.push_back(hub.form1.Outline1.listIndex()); };
        settle();
        tree = widget<QTreeWidget>(main(), "Outline1");
        ASSERT_NE(tree, nullptr);
    }
    QTreeWidgetItem* item(int index) { return itemFor(index); }
    QTreeWidgetItem* itemFor(int index) {
        // The iterator visits parents before their children, and collapsed branches too, so
        // counting its steps gives the outline's index: step 3 is Cousins even while
        // Correspondence is closed. Past the last entry the result is null.
        QTreeWidgetItemIterator it(tree);
        for (int i = 0; *it; ++it, ++i) {
            if (i == index) return *it;
        }
        return nullptr;
    }
    bool showsIcon(int index, OutlinePicture picture) {
        // Icons are compared as 16 by 16 images, pixel by pixel, so the check depends on what is
        // drawn and not on which icon object is used.
        const QImage shown = item(index)->icon(0).pixmap(16, 16).toImage();
        return shown == qt::outlineIcon(picture).pixmap(16, 16).toImage();
    }

    QTreeWidget* tree = nullptr;
    std::vector<int> clicks;
};

TEST_F(OutlineViewTest, LevelsBecomeATree) {
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Correspondence");
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->child(0)->text(0), "Cousins");
    EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), "Work");
    // An entry with children starts collapsed and shows the closed picture; one without children
    // shows the leaf.
    EXPECT_TRUE(showsIcon(1, OutlinePicture::Closed));
    EXPECT_TRUE(showsIcon(0, OutlinePicture::Leaf));
}

TEST_F(OutlineViewTest, ExpandingAndCollapsingChangeThePicturesThroughTheForm) {
    // The expansion starts in the tree widget, so the checks on Outline1 show that it reached the
    // control and that the new picture came back.
    item(1)->setExpanded(true);
    settle();
    EXPECT_TRUE(hub.form1.Outline1.item(1).expanded);
    EXPECT_EQ(hub.form1.Outline1.item(1).picture, OutlinePicture::Open);
    EXPECT_TRUE(showsIcon(1, OutlinePicture::Open));

    item(1)->setExpanded(false);
    settle();
    EXPECT_EQ(hub.form1.Outline1.item(1).picture, OutlinePicture::Closed);
    EXPECT_TRUE(showsIcon(1, OutlinePicture::Closed));

    // Expanded from code, the tree follows.
    hub.form1.Outline1.setExpanded(1, true);
    // Family is nested in Correspondence, so this covers a level below the top as well.
    hub.form1.Outline1.setExpanded(2, true);
    settle();
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(1)->child(0)->isExpanded());
    // Cousins has no children, so opening the branches above it leaves its picture alone.
    EXPECT_TRUE(showsIcon(3, OutlinePicture::Leaf));
}

TEST_F(OutlineViewTest, ClicksAndKeysAreTheOutlinesClick) {
    // Entry 1 is at the top level, so its row is in the tree without anything being expanded
    // first.
    clickAt(tree->viewport(), tree->visualItemRect(item(1)).center());
    settle();
    EXPECT_EQ(clicks, (std::vector<int>{1}));
    // Clicking the current folder again runs the click again.
    clickAt(tree->viewport(), tree->visualItemRect(item(1)).center());
    settle();
    EXPECT_EQ(clicks, (std::vector<int>{1, 1}));
    tree->setFocus();
    // One step down from entry 1 goes to entry 5, because entries 2 to 4 are inside the closed
    // branch.
    QTest::keyClick(tree, Qt::Key_Down);
    settle();
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 5}));  // Correspondence is closed: Newsletters is next
    EXPECT_EQ(hub.form1.Outline1.listIndex(), 5);

    // The current entry set from code is shown, and runs no click.
    hub.form1.Outline1.setListIndex(0);
    settle();
    EXPECT_EQ(tree->currentItem(), item(0));
    EXPECT_EQ(clicks.size(), 3u);
}

}  // namespace
}  // namespace qb::test
