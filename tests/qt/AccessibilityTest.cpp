// What a screen reader hears of the windows: every control the keyboard reaches has a name of
// its own (a combo box is not announced by its value, a check box by the label beside it),
// the picture buttons have names and tool tips, and the label that is never seen is not there.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>

#include "HubFixture.h"

namespace qb::test {
namespace {

class AccessibilityTest : public HubFixture {
protected:
    static QString nameOf(QWidget* widget) {
        QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }
    // The name of the label that the reader reads with the widget.
    static QString labelOf(QWidget* widget) {
        QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        if (!accessible) return {};
        const auto labels = accessible->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name);
    }
    // Everything of the window that Tab can reach, with what it is called.
    static std::vector<std::pair<QString, QString>> focusableNames(QWidget& window) {
        std::vector<std::pair<QString, QString>> names;
        for (QWidget* child : window.findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus && child->isVisibleTo(&window) &&
                !child->objectName().isEmpty() &&
                child->parentWidget()->objectName() == QLatin1String("clientArea"))
                names.emplace_back(child->objectName(), nameOf(child));
        }
        return names;
    }
};

TEST_F(AccessibilityTest, EveryControlTheKeyboardReachesHasANameOfItsOwn) {
    hub.form1.show();
    hub.form1.Combo2.addItem("Bob Hale");
    hub.form1.Combo2.setListIndex(0);
    hub.openSetupDialog();
    settle();
    for (qt::WindowView* view : {&main(), &views.setupDialog()}) {
        SCOPED_TRACE(view->objectName().toStdString());
        const auto names = focusableNames(*view);
        EXPECT_GT(names.size(), 8u);
        for (const auto& [control, name] : names) {
            EXPECT_FALSE(name.isEmpty() && labelOf(widget(*view, control.toLatin1().constData())).isEmpty())
                << control.toStdString();
        }
    }
    struct Expected {
        qt::WindowView& view;
        const char* control;
        const char* name;   // what it is called
        const char* label;  // the label read with it ("": none)
    };
    const Expected expected[] = {
        // A drop-down's name is its value on this desktop; its label says what it is.
        {main(), "Combo2", "Bob Hale", "User Name"},
        {main(), "List13", "Pilot InBox", ""},
        {main(), "Outline1", "Folders", ""},
        {main(), "command3d1", "Add to Pilot InBox", ""},
        {views.setupDialog(), "Combo1", "AOL User :", "AOL User :"},  // empty: its label stands in
        {views.setupDialog(), "Check3d4", "Move sent mail", "Move sent mail"},
        {views.setupDialog(), "Text4", "Signature", " Signature"},
    };
    for (const Expected& e : expected) {
        QWidget* control = widget(e.view, e.control);
        ASSERT_NE(control, nullptr) << e.control;
        EXPECT_EQ(nameOf(control).toStdString(), e.name) << e.control;
        EXPECT_EQ(labelOf(control).toStdString(), e.label) << e.control;
    }
    for (const char* arrow : {"command3d1", "command3d2"}) {
        EXPECT_FALSE(widget(main(), arrow)->toolTip().isEmpty()) << arrow;
    }
    // The "User" label under the folder tree is never seen, and not heard either.
    EXPECT_EQ(widget(main(), "Label4"), nullptr);
    // The option boxes of the Main Controls page are named by their labels too.
    hub.form1.showMainControlsPage();
    settle();
    EXPECT_EQ(labelOf(widget(main(), "Check3d4")).toStdString(), "Move sent mail");
}

}  // namespace
}  // namespace qb::test
