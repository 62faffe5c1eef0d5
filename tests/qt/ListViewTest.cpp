// The folder view and the transfer list: model/view over the forms' lists, selection both
// ways, keys, double-clicks and the tabbed columns.
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include "HubFixture.h"
#include "ui/qt/ListBoxModel.h"
#include "ui/qt/TabbedItemDelegate.h"

namespace qb::test {
namespace {

// Tests that drive a list both from the control side and from the Qt side, then compare the two.
// The fixture shows the main form and looks up the views of List11 and List13; the tests change a
// control or send mouse and key events, call settle(), and read the other side. Control changes
// are checked in the view only after settle(). The tests outside the fixture need no window: they
// call refresh() on a model themselves or compute tab stops directly. The last test checks drawn
// pixels rather than model data.
class ListViewTest : public HubFixture {
protected:
    void SetUp() override {
        // The form is shown and settled before the lookup, and the asserts stop a test here rather
        // than let it use a null view.
        hub.form1.show();
        settle();
        folderView = widget<QListView>(main(), "List11");
        transferList = widget<QListView>(main(), "List13");
        ASSERT_NE(folderView, nullptr);
        ASSERT_NE(transferList, nullptr);
    }
    void fill(ListBox& list, int count) {
        // The date's last digit is the row number modulo ten, so row 32699 reads 07/09 while its
        // subject keeps the full number.
        for (int i = 0; i < count; ++i)
            list.addItem("07/0" + std::to_string(i % 10) + "\tTom\tItem " + std::to_string(i));
    }
    QPoint rowCentre(QListView* view, int row) {
        // visualRect() answers in viewport coordinates, so the clicks go to view->viewport(), not
        // to the view. The row has to be scrolled into sight for a click there to hit it.
        return view->visualRect(view->model()->index(row, 0)).center();
    }
    std::vector<int> shownSelection(QListView* view) {
        std::vector<int> rows;
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        // Qt gives selectedIndexes() in no promised order; sorted, the rows can be compared with a
        // literal list.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    QListView* folderView = nullptr;
    QListView* transferList = nullptr;
};

TEST_F(ListViewTest, ThirtyTwoThousandSevenHundredAdditionsReachTheViewAsOneChange) {
    // Both spies are attached before the list is filled, otherwise the change would go unnoticed
    // and the sum below would be 0.
    QSignalSpy inserted(folderView->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(folderView->model(), &QAbstractItemModel::modelReset);
    fill(hub.form1.List11, 32700);
    settle();
    // Either one insertion or one reset will do. A signal for each added row would give 32700
    // here.
    EXPECT_EQ(inserted.count() + reset.count(), 1);
    EXPECT_EQ(folderView->model()->rowCount(), 32700);
    EXPECT_EQ(folderView->model()->index(32699, 0).data().toString(), "07/09\tTom\tItem 32699");

    // The form's top entry scrolls the view, to the end and back.
    hub.form1.List11.setTopIndex(32690);
    settle();
    // The view cannot scroll past its end, so the top row may be lower than the 32690 asked for.
    // With 20 rows in sight it would be 32700 - 20 = 32680, the least accepted here.
    EXPECT_GE(folderView->indexAt(QPoint(2, 2)).row(), 32680);
    hub.form1.List11.setTopIndex(0);
    settle();
    EXPECT_EQ(folderView->indexAt(QPoint(2, 2)).row(), 0);

    // Emptying the list and filling it again is a reset, with nothing left over.
    hub.form1.List11.clear();
    // There is no settle() between clear() and the refill, so the view has to cope with both in
    // one step.
    fill(hub.form1.List11, 3);
    settle();
    EXPECT_EQ(folderView->model()->rowCount(), 3);
}

TEST_F(ListViewTest, SelectionIsMirroredBothWays) {
    fill(hub.form1.List11, 8);
    hub.form1.List11.setSelected(1, true);
    hub.form1.List11.setSelected(3, true);
    settle();
    EXPECT_EQ(shownSelection(folderView), (std::vector<int>{1, 3}));

    // Ctrl with a click adds row 5 to the rows 1 and 3 that were selected from code, and also
    // makes it the control's current entry.
    QTest::mouseClick(folderView->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(folderView, 5));
    settle();
    EXPECT_EQ(hub.form1.List11.selectedIndexes(), (std::vector<std::size_t>{1, 3, 5}));
    EXPECT_EQ(hub.form1.List11.listIndex(), 5);

    // The plain click drops 1, 3 and 5 and sets the anchor at row 0; the Shift click then extends
    // from that anchor to row 2.
    QTest::mouseClick(folderView->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(folderView, 0));
    QTest::mouseClick(folderView->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(folderView, 2));
    settle();
    EXPECT_EQ(hub.form1.List11.selectedIndexes(), (std::vector<std::size_t>{0, 1, 2}));

    clickOn(widget(main(), "Command3D4"));  // Select All
    settle();
    EXPECT_EQ(shownSelection(folderView).size(), 8u);
    clickOn(widget(main(), "Command3d7"));  // Deselect All
    settle();
    EXPECT_TRUE(shownSelection(folderView).empty());
}

TEST_F(ListViewTest, DeleteKeyRemovesTheSelectedTransfersAndKeepsTheKeysParallel) {
    for (int i = 1; i <= 5; ++i) {
        hub.form1.List13.addItem("line " + std::to_string(i));
        // Row n of List14 belongs to row n of List13, so a removal has to take the same rows from
        // both.
        hub.form1.List14.addItem("key " + std::to_string(i));
    }
    hub.form1.List13.setSelected(1, true);
    hub.form1.List13.setSelected(3, true);
    settle();
    transferList->setFocus();
    QTest::keyClick(transferList, Qt::Key_Delete);
    settle();
    EXPECT_EQ(hub.form1.List13.items(), (std::vector<std::string>{"line 1", "line 3", "line 5"}));
    EXPECT_EQ(hub.form1.List14.items(), (std::vector<std::string>{"key 1", "key 3", "key 5"}));
    EXPECT_EQ(transferList->model()->rowCount(), 3);
    EXPECT_EQ(widget<QLabel>(main(), "Label6")->text(), "3");
    // Other keys do nothing to the list.
    QTest::keyClick(transferList, Qt::Key_X);
    settle();
    EXPECT_EQ(hub.form1.List13.count(), 3u);
}

TEST_F(ListViewTest, DoubleClickMakesTheEntryCurrentAndReportsIt) {
    fill(hub.form1.List11, 4);
    settle();
    // No row has the number -1, so the test fails if the handler never runs.
    int shown = -1;
    // The handler reads listIndex() while it runs, so the entry has to be current before the
    // double-click is reported, not just afterwards.
    hub.form1.List11.onDoubleClick = [&] { shown = hub.form1.List11.listIndex(); };
    QTest::mouseDClick(folderView->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(folderView, 2));
    settle();
    EXPECT_EQ(shown, 2);
}

TEST(ListBoxModelTest, OnlyRowsAddedAtTheEndAreInsertedAnyOtherChangeResets) {
    using Change = qt::ListBoxModel::Change;
    // One change to a list of a, b, c, with the answer refresh() must give and the text row 0 must
    // show afterwards. The text catches a model that reports the right change but keeps old rows.
    struct Case {
        const char* what;
        std::function<void(ListBox&)> change;
        Change expected;
        const char* firstRow;
    };
    const Case cases[] = {
        {"nothing", [](ListBox&) {}, Change::None, "a"},
        {"two added", [](ListBox& l) { l.addItem("d"), l.addItem("e"); }, Change::Appended, "a"},
        {"refilled with as many rows",
         [](ListBox& l) {
             // Three rows go and three come, so the row count alone would not show the change. The
             // last case keeps the count at three as well, turning a, b, c into b, c, f.
             l.clear();
             for (const char* t : {"x", "y", "z"}) l.addItem(t);
         },
         Change::Reset, "x"},
        {"one replaced", [](ListBox& l) { l.setItem(0, "w"); }, Change::Reset, "w"},
        {"one removed and one added", [](ListBox& l) { l.removeItem(0), l.addItem("f"); }, Change::Reset,
         "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new list and model, so no case depends on the one before it.
        ListBox list("List11", ListBox::SelectionMode::Extended);
        qt::ListBoxModel model(list, nullptr);
        for (const char* t : {"a", "b", "c"}) list.addItem(t);
        // This first refresh() takes the model from no rows to three, which counts as appending,
        // and sets the state the next refresh() is compared with.
        ASSERT_EQ(model.refresh(), Change::Appended);
        c.change(list);
        EXPECT_EQ(model.refresh(), c.expected);
        EXPECT_EQ(model.rowCount(), static_cast<int>(list.count()));
        EXPECT_EQ(model.index(0).data().toString(), c.firstRow);
        // The last row is checked too: "e" after two are added, "f" after one is removed and one
        // added.
        EXPECT_EQ(model.index(model.rowCount() - 1).data().toString(),
                  QString::fromStdString(list.items().back()));
    }
    // Rows the control no longer holds read as nothing until the model is brought up to it.
    ListBox list("List11");
    qt::ListBoxModel model(list, nullptr);
    list.addItem("a");
    model.refresh();
    // The list is emptied without a refresh(), so the model was last brought up to date when there
    // was still one row.
    list.clear();
    EXPECT_FALSE(model.index(0).data().isValid());
}

// A dialog unit is a quarter of the average character width, so 40 units at 6 pixels are 40 * 6 /
// 4 = 60. The stops go on until one reaches or passes the given width: 420 for 400, and 128 for
// 100.
TEST(TabStopTest, DialogUnitsAreQuarterCharacters) {
    // 40 and 120 dialog units with 6-pixel characters: 60 and 180 pixels, then every 80 units.
    EXPECT_EQ(qt::tabStopPixels({40, 120}, 6.0, 400), (std::vector<int>{60, 180, 300, 420}));
    // No stops of its own: every 32 units.
    EXPECT_EQ(qt::tabStopPixels({}, 8.0, 100), (std::vector<int>{64, 128}));
}

// The leftmost column with ink in the row's band, at or right of x.
int firstInkFrom(const QImage& image, QRect band, int x) {
    // The outer loop runs over columns, so the first dark pixel found is also the leftmost. The
    // band is in viewport coordinates and is used directly on the grabbed image, which needs one
    // image pixel per viewport pixel.
    for (int cx = x; cx < band.right(); ++cx) {
        for (int cy = band.top(); cy <= band.bottom(); ++cy) {
            // Only pixels darker than mid-grey count as ink, so a light background and faint glyph
            // edges are passed over.
            if (qGray(image.pixel(cx, cy)) < 128) return cx;
        }
    }
    // With no ink the result is -1, far enough from any expected stop to fail the comparison.
    return -1;
}

TEST_F(ListViewTest, FieldsLineUpAtTheTabStopsWhateverTheirWidth) {
    hub.form1.List11.setTabStops({40, 120});
    // The first fields differ in width, as do the second ones, so a column placed by the width of
    // the text before it would differ between the two rows.
    hub.form1.List11.addItem("1\tA\tS");
    hub.form1.List11.addItem("12/31\tWWWWWW\tSubject");
    settle();
    // Pixels for one dialog unit. With an average width of 8 this is 2, which puts the stops at 80
    // and 240, and the text at 82 and 242 after the 2-pixel margin.
    const double unit = qt::averageCharWidth(folderView->font()) / 4.0;
    const QImage image = folderView->viewport()->grab().toImage();
    for (int row : {0, 1}) {
        const QRect band = folderView->visualRect(folderView->model()->index(row, 0));
        // The search starts a pixel before the stop, so a letter drawn slightly early is still
        // found.
        const int second = firstInkFrom(image, band, 2 + static_cast<int>(40 * unit) - 1);
        const int third = firstInkFrom(image, band, 2 + static_cast<int>(120 * unit) - 1);
        // The tolerance leaves room for rounding and for the blank edge that a letter has on its
        // left.
        EXPECT_NEAR(second, 2 + 40 * unit, 2.5) << row;
        EXPECT_NEAR(third, 2 + 120 * unit, 2.5) << row;
    }
}

}  // namespace
}  // namespace qb::test
