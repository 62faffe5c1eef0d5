// Photographs the program's windows as the screen shows them: the main window with both of
// its pages, the Setup dialog, the viewer and the About window. It runs the real program
// (the same windows, operations and views as quillbay) on a sample installation and drives it
// by object name. scripts/screenshots runs it under Xvfb.
//
//   quillbay-screenshots OUTPUT_DIR [SETTINGS_FILE]
//
// Without a settings file it lays out the sample installation in a temporary directory.

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "GuiDriver.h"
#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "ui/Application.h"
#include "ui/qt/Art.h"
#include "ui/qt/HubViews.h"
#include "ui/qt/QtHost.h"

namespace {

using qb::test::clickOn;
using qb::test::findNamed;

QString outputDir;

void pause(int ms) { QTest::qWait(ms); }

bool shoot(QWidget& window, const char* name) {
    // Shown, framed by the window manager, and painted.
    if (!QTest::qWaitForWindowExposed(&window, 5000)) std::fprintf(stderr, "%s did not show\n", name);
    // A window with a title bar is photographed once the window manager has put its frame round it.
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint))
        (void)QTest::qWaitFor([&window] { return window.frameGeometry() != window.geometry(); }, 2000);
    pause(300);
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect frame = window.frameGeometry();
    QPixmap picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.isNull()) picture = window.grab();
    const QString file = QDir(outputDir).filePath(QString::fromLatin1(name) + ".png");
    const bool saved = picture.save(file, "PNG", 0);  // the smallest file
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

QPoint rowCentre(QListView* view, int row) { return view->visualRect(view->model()->index(row, 0)).center(); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbay"));
    QApplication::setWindowIcon(qb::qt::artIcon(qb::qt::kArtAppIcon));
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillbay-screenshots OUTPUT_DIR [SETTINGS_FILE]\n");
        return 2;
    }
    outputDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outputDir);

    QTemporaryDir scratch;
    std::filesystem::path settingsFile;
    std::filesystem::path memoFile;  // the sample's, which is damaged for the last picture
    if (argc >= 3) {
        settingsFile = argv[2];
    } else {
        const auto sample = qb::samples::writeSampleInstallation(scratch.path().toStdString());
        settingsFile = sample.settingsFile;
        memoFile = sample.memoFile;
    }

    qb::qt::QtHost host;
    qb::Settings settings(settingsFile);
    qb::Application program(host, settings);
    qb::qt::HubViews views(program.hub(), host);
    qb::Hub& hub = program.hub();
    bool ok = true;
    ok &= qb::qt::artPixmap(qb::qt::kArtAppIcon, QSize(256, 256)).save(QDir(outputDir).filePath("icon.png"));

    host.forward([&program] { program.startUp(); });
    if (host.endStatus()) return *host.endStatus();
    ok &= shoot(views.about(), "splash");
    pause(2500);  // the splash closes itself

    qb::qt::WindowView& main = views.mainWindow();
    // The folder shown last time (the sample's has unread mail): its unread messages on the
    // transfer list.
    if (hub.form1.List13.empty()) {
        clickOn(findNamed(main, "Command3d9"));
        clickOn(findNamed(main, "command3d1"));
    }
    pause(100);
    ok &= shoot(main, "main-pilot-settings");

    clickOn(findNamed(main, "Label15"));
    ok &= shoot(main, "main-main-controls");
    clickOn(findNamed(main, "Label14"));

    auto* folderView = findNamed<QListView>(main, "List11");
    if (folderView && folderView->model()->rowCount() > 0) {
        QTest::mouseDClick(folderView->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(folderView, 0));
    }
    pause(200);
    if (hub.form3.visible()) {
        ok &= shoot(views.viewer(), "viewer");
        views.viewer().close();
    } else {
        std::fprintf(stderr, "the viewer did not open\n");
        ok = false;
    }

    clickOn(findNamed(main, "Command3d12"));
    pause(200);
    ok &= shoot(views.setupDialog(), "setup");
    clickOn(findNamed(views.setupDialog(), "Command3d4"));
    pause(100);

    // The About window is modal: photograph and close it from inside its run.
    QTimer::singleShot(500, [&] {
        ok &= shoot(views.about(), "about");
        clickOn(findNamed(views.about(), "Label10"));
    });
    clickOn(findNamed(main, "Image1"));
    pause(200);

    // A message box with what the program knows of the cause under its own words: START on a
    // memo file cut in half (the sample's copy; it is put back afterwards).
    if (!memoFile.empty()) {
        const std::filesystem::path whole = memoFile.string() + ".whole";
        std::filesystem::copy_file(memoFile, whole);
        std::filesystem::resize_file(memoFile, std::filesystem::file_size(memoFile) / 2);
        bool shot = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box->objectName() != QLatin1String("messageBox")) return;
            poll.stop();
            shot = shoot(*box, "message-with-cause");
            qb::test::pressOk(*box);
        });
        poll.start(100);
        clickOn(findNamed(main, "Command3d11"));
        pause(300);
        poll.stop();
        if (!shot) std::fprintf(stderr, "no message box with its cause was shown\n");
        ok &= shot;
        std::filesystem::rename(whole, memoFile);
    }

    main.close();
    return ok ? 0 : 1;
}
