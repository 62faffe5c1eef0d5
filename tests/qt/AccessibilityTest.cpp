// What a screen reader hears of the windows: every control the keyboard reaches has a name of
// its own (a combo box is not announced by its value, a check box by the label beside it),
// the picture buttons have names and tool tips, and the label that is never seen is not there.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>

#include "HubFixture.h"
#include "pilot/PilotSide.h"
#include "samples/SampleJPilotDirectory.h"
#include "ui/Application.h"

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
        // A drop-down is named by its label, not by its value.
        {main(), "Combo2", "User Name", "User Name"},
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

QAccessibleInterface* accessibleOf(QWidget* widget) {
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

TEST_F(AccessibilityTest, ListsTabsSwitchWindowsAndPicturesHaveTheRolesNamesAndStatesAReaderSpeaks) {
    hub.form1.show();
    for (ComboBox* list : {&hub.form1.Combo1, &hub.form1.Combo3, &hub.form1.Combo4}) {
        list->addItem("Unfiled");
        list->addItem("InBox");
        list->setListIndex(0);
    }
    settle();
    struct Named {
        const char* control;
        QAccessible::Role role;
        const char* name;
    };
    for (const Named& n :
         {Named{"Combo1", QAccessible::ComboBox, "InBox"}, Named{"Combo3", QAccessible::ComboBox, "OutBox"},
          Named{"Combo4", QAccessible::ComboBox, "SentMail"},
          Named{"Label14", QAccessible::PageTab, "Pilot Settings"},
          Named{"Label15", QAccessible::PageTab, "Main Controls"},
          Named{"Label26", QAccessible::Button, "HotSync"},
          Named{"Command3D4", QAccessible::Button, "Select All folder messages"},
          Named{"Command3d7", QAccessible::Button, "Deselect All folder messages"},
          Named{"Command3D5", QAccessible::Button, "Select All Pilot InBox"},
          Named{"Command3d6", QAccessible::Button, "Deselect All Pilot InBox"}}) {
        QAccessibleInterface* a = accessibleOf(widget(main(), n.control));
        ASSERT_NE(a, nullptr) << n.control;
        EXPECT_EQ(a->role(), n.role) << n.control;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), n.name) << n.control;
    }
    // The value is read after the name.
    EXPECT_EQ(accessibleOf(widget(main(), "Combo1"))->text(QAccessible::Value), "Unfiled");

    // The tab of the page that shows is the selected one.
    const auto selected = [this](const char* tab) {
        return accessibleOf(widget(main(), tab))->state().selected;
    };
    EXPECT_TRUE(accessibleOf(widget(main(), "Label14"))->state().selectable);
    EXPECT_TRUE(selected("Label14"));
    EXPECT_FALSE(selected("Label15"));
    hub.form1.showMainControlsPage();
    settle();
    EXPECT_FALSE(selected("Label14"));
    EXPECT_TRUE(selected("Label15"));

    // The HotSync switch is a button that can be pressed.
    EXPECT_TRUE(accessibleOf(widget(main(), "Label26"))->state().checkable);

    // Windows are frames or dialogs with names, the About window's and its picture's too.
    hub.openSetupDialog();
    hub.form2.showSplash();
    settle();
    struct Window {
        QWidget& view;
        QAccessible::Role role;
        const char* name;
    };
    for (const Window& w : {Window{main(), QAccessible::Window, "Quillbay"},
                            Window{views.setupDialog(), QAccessible::Dialog, "Quillbay Setup"},
                            Window{views.about(), QAccessible::Window, "About Quillbay"}}) {
        QAccessibleInterface* a = accessibleOf(&w.view);
        ASSERT_NE(a, nullptr) << w.name;
        EXPECT_EQ(a->role(), w.role) << w.name;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), w.name);
    }
    QAccessibleInterface* picture = accessibleOf(widget(views.about(), "Image1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_TRUE(picture->text(QAccessible::Name).startsWith("Quillbay v 2.2"));
    hub.form2.close();
    hub.form5.close();
}

TEST_F(AccessibilityTest, TheStatusLineIsAStatusBarNamedByItsText) {
    hub.form1.show();
    settle();
    QAccessibleInterface* a = accessibleOf(widget(main(), "Label2"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::StatusBar);
    hub.form1.Label2.setCaption("Transfer accomplished !");
    EXPECT_EQ(a->text(QAccessible::Name), "Transfer accomplished !");
}

TEST(HotSyncSwitch, IsPressedWhileTheConduitOverwritesThePilot) {
    TempDir dir;
    Settings settings{dir / "quillbay.ini"};
    qt::QtHost host;
    Application program{host, settings};
    qt::HubViews views{program.hub(), host, qt::Scale(96)};
    Form1& main = program.hub().form1;
    main.show();
    settle();
    QAccessibleInterface* a = accessibleOf(findNamed(views.mainWindow(), "Label26"));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->state().checked);
    main.Label26.setCaption("PC overwrites Pilot");
    EXPECT_TRUE(a->state().checked);
    EXPECT_TRUE(a->state().pressed);
    EXPECT_EQ(a->text(QAccessible::Description).toStdString().empty(), false);
    main.close();
}

// J-Pilot's directory as the Pilot side: the switch is drawn disabled, and its tip says why.
TEST(HotSyncSwitch, IsDisabledWithItsTipForJPilot) {
    TempDir dir;
    samples::writeSampleJPilotDirectory(dir.path());
    Settings settings{dir / "quillbay.ini"};
    qt::QtHost host;
    Application program{host, settings};
    qt::HubViews views{program.hub(), host, qt::Scale(96)};
    Hub& hub = program.hub();
    hub.state.PilotDir = dir.path().string() + "/";
    pilot::pilotSide(hub).loadUsers(hub);
    hub.form1.show();
    settle();
    QWidget* label = findNamed(views.mainWindow(), "Label26");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_EQ(label->toolTip().toStdString(), pilot::kHotSyncJPilotTip);
    hub.form1.close();
}

}  // namespace
}  // namespace qb::test
