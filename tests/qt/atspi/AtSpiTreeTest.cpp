// What a screen reader reads of the program over AT-SPI, the desktop's accessibility bus: the
// program runs on the sample installation, and the test walks the tree the program's bridge
// serves, as Orca would, by role, name and state. Run by ctest under a D-Bus session with the
// accessibility bus, an X display and a window manager (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTest>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../GuiDriver.h"
#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/Application.h"
#include "ui/qt/HubViews.h"
#include "ui/qt/QtHost.h"

namespace qb::test {
namespace {

// The states of the AT-SPI state set this test reads (AtspiStateType).
constexpr int kStateChecked = 4;
constexpr int kStatePressed = 20;
constexpr int kStateSelected = 23;

struct Node {
    std::string path;
    std::string role;  // GetRoleName: "frame", "combo box", "page tab" ...
    std::string name;
    std::set<int> states;
};

// The receiver of the bridge's property change events.
class NameChanges : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> paths;  // of the objects, in order
public Q_SLOTS:
    void changed(const QDBusMessage& message) {
        if (message.arguments().value(0).toString() == QLatin1String("accessible-name"))
            paths.push_back(message.path().toStdString());
    }
};

class AtSpi {
public:
    // The accessibility bus of the session, and the bus name this program's bridge serves on.
    bool connect() {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
        if (!bus_.isConnected())
            bus_ =
                QDBusConnection::connectToBus(reply.arguments().front().toString(), "quillbay-atspi-probe");
        if (!bus_.isConnected()) return false;
        const QDBusMessage names = bus_.call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames"));
        // The program's bridge is the connection whose root has windows.
        for (const QString& name : names.arguments().value(0).toStringList()) {
            if (!name.startsWith(':') || name == bus_.baseService()) continue;
            if (!children(name, "/org/a11y/atspi/accessible/root").empty()) {
                app_ = name;
                return true;
            }
        }
        return false;
    }

    // Asks the registry for the events a screen reader listens to; the names of the objects
    // whose name changed (object:property-change:accessible-name) are kept from then on.
    bool listenForNameChanges() {
        const QDBusMessage reply =
            call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                 "RegisterEvent", {QStringLiteral("object:property-change:accessible-name")});
        return reply.type() == QDBusMessage::ReplyMessage &&
               bus_.connect(app_, QString(), "org.a11y.atspi.Event.Object", "PropertyChange", &receiver_,
                            SLOT(changed(QDBusMessage)));
    }
    const std::vector<std::string>& namesChanged() const { return receiver_.paths; }

    // Every object below the root, depth first.
    std::vector<Node> tree() {
        std::vector<Node> nodes;
        walk("/org/a11y/atspi/accessible/root", nodes, 0);
        return nodes;
    }

private:
    // A call answered while this thread's event loop runs, since the program answering it runs
    // on this thread too.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus_.asyncCall(message, 5000);
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!pending.isFinished()) loop.exec();
        return pending.reply();
    }

    std::vector<QString> children(const QString& service, const QString& path) {
        const QDBusMessage reply = call(service, path, "org.a11y.atspi.Accessible", "GetChildren");
        std::vector<QString> paths;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return paths;
        const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString owner;
            QDBusObjectPath child;
            list.beginStructure();
            list >> owner >> child;
            list.endStructure();
            paths.push_back(child.path());
        }
        list.endArray();
        return paths;
    }

    void walk(const QString& path, std::vector<Node>& nodes, int depth) {
        if (depth > 30) return;
        Node node;
        node.path = path.toStdString();
        node.role = call(app_, path, "org.a11y.atspi.Accessible", "GetRoleName")
                        .arguments()
                        .value(0)
                        .toString()
                        .toStdString();
        const QDBusMessage name = call(app_, path, "org.freedesktop.DBus.Properties", "Get",
                                       {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        node.name = name.arguments().value(0).value<QDBusVariant>().variant().toString().toStdString();
        const QDBusMessage state = call(app_, path, "org.a11y.atspi.Accessible", "GetState");
        const QDBusArgument words = state.arguments().value(0).value<QDBusArgument>();
        std::vector<quint32> bits;
        words >> bits;
        for (std::size_t w = 0; w < bits.size(); ++w)
            for (int b = 0; b < 32; ++b)
                if (bits[w] & (1u << b)) node.states.insert(static_cast<int>(w * 32) + b);
        nodes.push_back(node);
        for (const QString& child : children(app_, path)) walk(child, nodes, depth + 1);
    }

    QDBusConnection bus_{QString()};
    QString app_;
    NameChanges receiver_;
};

std::optional<Node> find(const std::vector<Node>& nodes, const std::string& role, const std::string& name) {
    for (const Node& n : nodes)
        if (n.role == role && n.name == name) return n;
    return std::nullopt;
}

std::string listing(const std::vector<Node>& nodes) {
    std::string text;
    for (const Node& n : nodes) text += n.role + " \"" + n.name + "\"\n";
    return text;
}

TEST(AtSpiTree, RolesNamesAndStatesAreWhatAScreenReaderSpeaks) {
    TempDir dir;
    const samples::SampleInstallation sample = samples::writeSampleInstallation(dir.path());
    Settings settings{sample.settingsFile};
    qt::QtHost host;
    host.exitEventLoops = [](int) {};
    Application program{host, settings};
    qt::HubViews views{program.hub(), host, qt::Scale(96)};
    host.forward([&program] { program.startUp(); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&views.mainWindow()));
    Hub& hub = program.hub();
    host.forward([&hub] { hub.openSetupDialog(); });
    hub.form2.showSplash();
    settle();

    // The bridge joins the accessibility bus a moment after the program starts.
    AtSpi atspi;
    if (!QTest::qWaitFor([&atspi] { return atspi.connect(); }, 10000))
        GTEST_SKIP() << "no accessibility bus, or the program's bridge is not on it";
    const std::vector<Node> nodes = atspi.tree();
    const std::string all = listing(nodes);

    for (const auto& [role, name] : std::vector<std::pair<std::string, std::string>>{
             {"frame", "Quillbay"},
             {"dialog", "Quillbay Setup"},
             {"frame", "About Quillbay"},
             {"combo box", "User Name"},
             {"combo box", "InBox"},
             {"combo box", "OutBox"},
             {"combo box", "SentMail"},
             {"page tab", "Pilot Settings"},
             {"page tab", "Main Controls"},
             // Qt's bridge has no toggle button role: a button that can be checked is a push
             // button whose pressed and checked states the reader speaks.
             {"push button", "HotSync"},
             {"push button", "Select All folder messages"},
             {"push button", "Deselect All folder messages"},
             {"push button", "Select All Pilot InBox"},
             {"push button", "Deselect All Pilot InBox"},
             {"graphic", "Quillbay v 2.2, the bridge between your Pilot and America Online"},
         }) {
        EXPECT_TRUE(find(nodes, role, name)) << role << " \"" << name << "\" is not in\n" << all;
    }
    // The tab of the page that shows is selected, the other not; the switch is not pressed.
    const auto pilot = find(nodes, "page tab", "Pilot Settings");
    const auto controls = find(nodes, "page tab", "Main Controls");
    ASSERT_TRUE(pilot && controls);
    EXPECT_TRUE(pilot->states.count(kStateSelected));
    EXPECT_FALSE(controls->states.count(kStateSelected));
    const auto hotSync = find(nodes, "push button", "HotSync");
    ASSERT_TRUE(hotSync);
    EXPECT_FALSE(hotSync->states.count(kStatePressed) || hotSync->states.count(kStateChecked));
    // The status line is there, named by its text.
    std::string statusPath;
    for (const Node& n : nodes)
        if (n.role == "status bar" && !n.name.empty()) statusPath = n.path;
    EXPECT_FALSE(statusPath.empty()) << all;
    // Switched to overwrite the Pilot, the switch reads as pressed; the other page's tab is the
    // selected one once it shows.
    host.forward([&hub] {
        hub.form5.close();
        hub.form2.close();
        hub.form1.Label26.setCaption("PC overwrites Pilot");
        hub.form1.showMainControlsPage();
    });
    settle();
    const std::vector<Node> after = atspi.tree();
    const auto pressed = find(after, "push button", "HotSync");
    ASSERT_TRUE(pressed) << listing(after);
    EXPECT_TRUE(pressed->states.count(kStatePressed));
    EXPECT_TRUE(pressed->states.count(kStateChecked));
    const auto shownTab = find(after, "page tab", "Main Controls");
    ASSERT_TRUE(shownTab);
    EXPECT_TRUE(shownTab->states.count(kStateSelected));

    // The status line's new text reaches a reader that listens, as it shows.
    ASSERT_TRUE(atspi.listenForNameChanges());
    settle();
    host.forward([&hub] { hub.form1.Label2.setCaption("Transfer accomplished !"); });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& changed = atspi.namesChanged();
            return std::find(changed.begin(), changed.end(), statusPath) != changed.end();
        },
        5000));
}

}  // namespace
}  // namespace qb::test

#include "AtSpiTreeTest.moc"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
