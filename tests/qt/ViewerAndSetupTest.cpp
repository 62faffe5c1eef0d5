// The viewer's size and keys, and typed text in the Setup dialog, converted to cp1252.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

#include "HubFixture.h"

namespace qb::test {
namespace {

class ViewerTest : public HubFixture {};

TEST_F(ViewerTest, OpensWhereItWasAndResizingFitsTheTextBox) {
    hub.form3.show();
    // The rendered message is Unicode: every character of the letter shows.
    hub.form3.Text1.setText("Line one \u4EAC\r\nLine two \U0001F382\r\n");
    settle();
    qt::WindowView& viewer = views.viewer();
    EXPECT_EQ(viewer.windowTitle(), "Quillbay Viewer");
    // 8550 x 4800 outer twips: 8430 x 4380 of client area.
    EXPECT_EQ(viewer.size(), QSize(562, 292));
    EXPECT_EQ(viewer.pos(), QPoint(140, 114));
    auto* text = findNamed<QPlainTextEdit>(viewer, "Text1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("Line one \u4EAC\nLine two \U0001F382\n"));
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const QFontMetrics metrics(text->font());
    EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));  // a monospace font

    // The user makes it 6000 x 3000 twips outside: the text box becomes 5880 x 2580.
    viewer.resize(392, 172);
    settle();
    EXPECT_EQ(hub.form3.width(), 6000);
    EXPECT_EQ(hub.form3.height(), 3000);
    EXPECT_EQ(hub.form3.Text1.layout().width, 5880);
    EXPECT_EQ(hub.form3.Text1.layout().height, 2580);
    EXPECT_EQ(text->size(), QSize(392, 172));

    viewer.move(300, 200);
    settle();
    EXPECT_EQ(hub.form3.left(), 4500);
    EXPECT_EQ(hub.form3.top(), 3000);
}

TEST_F(ViewerTest, TypingChangesNothingWhileTheArrowsMoveTheCaret) {
    hub.form3.show();
    hub.form3.Text1.setText("abc\r\ndef");
    settle();
    auto* text = findNamed<QPlainTextEdit>(views.viewer(), "Text1");
    text->setFocus();
    // The caret starts in the first line, so that the Down key further on has a line to move to.
    text->moveCursor(QTextCursor::Start);
    QTest::keyClicks(text, "xy");
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(text->toPlainText(), "abc\ndef");
    EXPECT_EQ(hub.form3.Text1.text(), "abc\r\ndef");
    QTest::keyClick(text, Qt::Key_Down);
    // Blocks count from 0, so 1 is the line "def".
    EXPECT_EQ(text->textCursor().blockNumber(), 1);

    // Copying works, from the keys and from a menu that offers nothing that changes the text.
    QApplication::clipboard()->clear();
    // The clipboard was emptied just before, so text found there can come from this copy alone.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "abc\ndef");
    // The caller owns the menu that createStandardContextMenu returns.
    std::unique_ptr<QMenu> menu(text->createStandardContextMenu());
    QStringList offered;
    for (QAction* action : menu->actions()) {
        // Drops the mnemonic mark and the shortcut after the tab: "&Copy\tCtrl+C" becomes "Copy".
        if (!action->isSeparator()) offered << action->text().remove('&').section('\t', 0, 0);
    }
    EXPECT_EQ(offered, (QStringList{"Copy", "Select All"}));
    // With text on the clipboard and the whole text still selected, a paste or Delete that got
    // through would replace or empty the box.
    QApplication::clipboard()->setText("pasted");
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Delete);
    EXPECT_EQ(hub.form3.Text1.text(), "abc\r\ndef");
}

// Opens the Setup dialog over the main window and puts the focus in the signature box, where most
// of these tests type.
class SetupTextTest : public HubFixture {
protected:
    void SetUp() override {
        hub.form1.show();
        hub.openSetupDialog();
        settle();
        signature = findNamed<QPlainTextEdit>(views.setupDialog(), "Text4");
        // A fatal failure in SetUp keeps the test body from running, so the tests use signature
        // without checking it again.
        ASSERT_NE(signature, nullptr);
        signature->setFocus();
    }
    // Belongs to the dialog, not to the fixture.
    QPlainTextEdit* signature = nullptr;
};

// U+00E9 becomes the byte E9, U+20AC becomes 80, and the Return key becomes CR LF.
TEST_F(SetupTextTest, SignatureTypedInUnicodeIsStoredAsCp1252WithCrLf) {
    typeText(signature, QString::fromUtf8("Ren\xC3\xA9"));
    QTest::keyClick(signature, Qt::Key_Return);
    typeText(signature, QString::fromUtf8("\xE2\x82\xAC"
                                          "5"));
    settle();
    // The "5" stands in a literal of its own, or it would be read as part of the \x80 escape.
    EXPECT_EQ(hub.form5.Text4.text(),
              "Ren\xE9\r\n\x80"
              "5");
}

// The box holds what the settings file gives back: 999 characters as stored, where a line break
// takes 4. A paste beyond it is cut, and the box shows what is kept.
TEST_F(SetupTextTest, SignaturePastedBeyondWhatIsReadBackIsCut) {
    signature->insertPlainText(QString(996, QLatin1Char('x')) + QStringLiteral("\nyz"));
    settle();
    EXPECT_EQ(hub.form5.Text4.text(), std::string(996, 'x'));
    EXPECT_EQ(signature->toPlainText(), QString(996, QLatin1Char('x')));
    signature->moveCursor(QTextCursor::End);
    QTest::keyClicks(signature, "abcd");
    settle();
    EXPECT_EQ(hub.form5.Text4.text(), std::string(996, 'x') + "abc");
    EXPECT_EQ(signature->toPlainText(), QString(996, QLatin1Char('x')) + QStringLiteral("abc"));
}

TEST_F(SetupTextTest, CharacterThatCp1252CannotHoldIsRefusedWithAMessage) {
    QTest::keyClicks(signature, "Ann");
    settle();
    // The answer has to be in place before the typing, because a modal message waits for someone
    // to press its button.
    ModalAnswer answer(pressOk);
    typeText(signature, QString::fromUtf8("\xC5\x91"));  // o with double acute
    settle();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(answer.title(), "Quillbay");
    // The message must quote the refused character itself, not just say that one was refused.
    EXPECT_TRUE(answer.text().contains(QString::fromUtf8("\"\xC5\x91\""))) << answer.text().toStdString();
    EXPECT_EQ(hub.form5.Text4.text(), "Ann");
    EXPECT_EQ(signature->toPlainText(), "Ann");

    // Pasted text is checked the same way: nothing of it is kept.
    ModalAnswer pasted(pressOk);
    // cp1252 has x and y but not U+2192 between them; the two good letters must not slip in
    // either.
    signature->insertPlainText(QString::fromUtf8("x\xE2\x86\x92y"));  // an arrow
    settle();
    EXPECT_TRUE(pasted.answered());
    EXPECT_EQ(hub.form5.Text4.text(), "Ann");
    EXPECT_EQ(signature->toPlainText(), "Ann");
}

TEST_F(SetupTextTest, ShownTextComesFromTheFormAndDisabledBoxesStayDisabled) {
    hub.form5.Text1.setText("/home/ann/pilot/");
    hub.form5.Text3.setText("14:30");
    settle();
    auto* pilotDir = findNamed<QLineEdit>(views.setupDialog(), "Text1");
    auto* autoTime = findNamed<QLineEdit>(views.setupDialog(), "Text3");
    EXPECT_EQ(pilotDir->text(), "/home/ann/pilot/");
    // Compared with the form's own flag, so the test holds whichever way the form has set it.
    EXPECT_EQ(pilotDir->isEnabled(), hub.form5.Text1.enabled());
    autoTime->setFocus();
    // With the old time selected, typing replaces "14:30" instead of adding to it.
    autoTime->selectAll();
    QTest::keyClicks(autoTime, "07:05");
    settle();
    EXPECT_EQ(hub.form5.Text3.text(), "07:05");
}

TEST_F(SetupTextTest, TabWalksTheDialogInReadingOrderAndCtrlTabTypesATab) {
    qt::WindowView& setup = views.setupDialog();
    QTest::keyClicks(signature, "Ann");
    QTest::keyClick(signature, Qt::Key_Tab, Qt::ControlModifier);
    // Read without settle(), so the form must have the tab as soon as the key has been handled.
    EXPECT_EQ(hub.form5.Text4.text(), "Ann\t");

    findNamed(setup, "Command3d1")->setFocus();
    QStringList visited;
    // Stops when the focus comes back to a widget already seen. The limit of 20 leaves room for
    // the 14 expected stops and ends the walk if the focus never returns.
    for (int i = 0; i < 20 && !visited.contains(setup.focusWidget()->objectName()); ++i) {
        visited << setup.focusWidget()->objectName();
        QTest::keyClick(setup.focusWidget(), Qt::Key_Tab);
    }
    // The directory boxes are disabled; the signature box lets Tab through.
    EXPECT_EQ(visited, (QStringList{"Command3d1", "Command3d2", "Combo1", "Text3", "Check3d6", "Text4",
                                    "Check3d7", "Check3d5", "Check3d3", "Check3d1", "Check3d2", "Check3d4",
                                    "Command3d4", "Command3d3"}));
    // Unchanged: the plain Tab that passed through the box left no second tab character in it.
    EXPECT_EQ(hub.form5.Text4.text(), "Ann\t");
}

TEST_F(SetupTextTest, CourierNewBoxesGetAFaceOfCourierWidths) {
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Mono")))
        GTEST_SKIP() << "no Courier-metric face installed (scripts/setup installs Liberation Mono)";
    hub.form3.show();
    settle();
    // The cast gives both list elements the type QWidget*, without which the list's type could not
    // be deduced.
    for (QWidget* box : {static_cast<QWidget*>(signature), findNamed(views.viewer(), "Text1")}) {
        ASSERT_NE(box, nullptr);
        // QFontInfo tells which face was really chosen; QFont would just repeat the one asked for.
        EXPECT_EQ(QFontInfo(box->font()).family().toStdString(), "Liberation Mono")
            << box->objectName().toStdString();
    }
}

// The box a check box widget paints: the rectangle of every pixel that differs from its
// background.
QRect paintedBox(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the background transparent, so a pixel with
    // any alpha was painted by the check box.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Starts as a null rectangle, which a union ignores, and stays null if nothing was painted.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST_F(SetupTextTest, CheckBoxesAreDrawnWholeInTheirControls) {
    hub.form1.showMainControlsPage();
    settle();
    // The dialog's boxes are 17 x 13 pixels, the main window's 17 x 17.
    EXPECT_EQ(findNamed(views.setupDialog(), "Check3d4")->size(), QSize(17, 13));
    for (auto [view, name] : {std::pair{&views.setupDialog(), "Check3d4"}, std::pair{&main(), "Check3d4"}}) {
        QWidget* box = findNamed(*view, name);
        ASSERT_NE(box, nullptr);
        SCOPED_TRACE(view->objectName().toStdString());
        // The box fills the control, as wide as it is laid out.
        EXPECT_EQ(paintedBox(*box), box->rect());
    }
}

}  // namespace
}  // namespace qb::test
