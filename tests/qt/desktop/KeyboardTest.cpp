// The program from the keyboard on the desktop: the focus stays where the user was while an
// operation disables what they were on, and Enter opens the entry the focus frame is on.
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

#include "ProgramFixture.h"

namespace qb::test {
namespace {

class KeyboardTest : public ProgramFixture {
protected:
    QWidget* control(const char* name) { return findNamed(views.mainWindow(), QString::fromLatin1(name)); }
};

TEST_F(KeyboardTest, TheFocusStaysOnStartAndUpdateWhenTheyHaveRun) {
    run([this] { program.startUp(); });
    qt::WindowView& main = views.mainWindow();
    main.activateWindow();
    ASSERT_TRUE(DesktopFixture::waitFor([&main] { return main.isActiveWindow(); }));
    for (const char* button : {"Command3d11", "Command3d14"}) {
        SCOPED_TRACE(button);
        QWidget* pressed = control(button);
        pressed->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(DesktopFixture::waitFor([pressed] { return pressed->hasFocus(); }));
        QTest::keyClick(pressed, Qt::Key_Space);
        settle();
        EXPECT_TRUE(pressed->hasFocus())
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : std::string("nothing"));
    }
    EXPECT_EQ(form1.Label2.caption(), "Transfer accomplished !");
    EXPECT_TRUE(boxes.empty()) << texts();
}

TEST_F(KeyboardTest, EnterOpensTheEntryThatHasOnlyTheFocusFrame) {
    run([this] { program.startUp(); });
    qt::WindowView& main = views.mainWindow();
    main.activateWindow();
    ASSERT_TRUE(DesktopFixture::waitFor([&main] { return main.isActiveWindow(); }));
    auto* list = qobject_cast<QListView*>(control("List13"));
    ASSERT_GT(list->model()->rowCount(), 0);
    // Nothing chosen in the list; Tab brings the focus, and the view its frame to the first entry.
    host.forward([this] { form1.List13.setAllSelected(false); });
    settle();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(
        DesktopFixture::waitFor([list] { return list->hasFocus() && list->currentIndex().isValid(); }));
    EXPECT_EQ(form1.List13.listIndex(), -1);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    ASSERT_TRUE(views.viewer().isVisible());
    const std::string& line = form1.List13.item(0);
    const std::string subject = line.substr(line.find('\t', line.find('\t') + 1) + 1);
    EXPECT_TRUE(findNamed<QPlainTextEdit>(views.viewer(), "Text1")
                    ->toPlainText()
                    .contains(QString::fromStdString(subject)));
}

}  // namespace
}  // namespace qb::test
