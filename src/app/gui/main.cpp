// quillbay: the desktop program. Its windows are the forms of the program, drawn with Qt.
#include <QApplication>

#include "shell/settings/Settings.h"
#include "ui/Application.h"
#include "ui/qt/Art.h"
#include "ui/qt/HubViews.h"
#include "ui/qt/QtHost.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbay"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillbay"));
    QApplication::setWindowIcon(qb::qt::artIcon(qb::qt::kArtAppIcon));
    // The program ends when its main window has closed, not when no window is showing.
    QApplication::setQuitOnLastWindowClosed(false);

    qb::qt::QtHost host;
    qb::Settings settings(qb::defaultSettingsPath());
    qb::Application program(host, settings);
    qb::qt::HubViews views(program.hub(), host);

    host.forward([&program] { program.startUp(); });
    if (host.endStatus()) return *host.endStatus();
    return QApplication::exec();
}
