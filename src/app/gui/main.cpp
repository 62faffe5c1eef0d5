// quillbay: the desktop program. Its windows are the forms of the program, drawn with Qt.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/settings/Settings.h"
#include "ui/Application.h"
#include "ui/qt/Art.h"
#include "ui/qt/HubViews.h"
#include "ui/qt/QtHost.h"

namespace {

// The one option of the desktop program: which settings file to use (quillbay-cli has the same
// option). Without it the program uses the file beside itself, as it always has.
std::optional<std::filesystem::path> settingsOption(const QStringList& args, bool& usageError) {
    std::optional<std::filesystem::path> path;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--settings") && i + 1 < args.size()) {
            path = args[++i].toStdString();
        } else if (a.startsWith(QLatin1String("--settings="))) {
            path = a.mid(11).toStdString();
        } else {
            usageError = true;
        }
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool usageError = false;
    const auto settingsPath = settingsOption(QApplication::arguments(), usageError);
    if (usageError) {
        std::fputs("usage: quillbay [--settings FILE]\n", stderr);
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Quillbay"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillbay"));
    QApplication::setWindowIcon(qb::qt::artIcon(qb::qt::kArtAppIcon));
    // The program ends when its main window has closed, not when no window is showing.
    QApplication::setQuitOnLastWindowClosed(false);

    qb::qt::QtHost host;
    qb::Settings settings(settingsPath ? *settingsPath : qb::defaultSettingsPath());
    qb::Application program(host, settings);
    qb::qt::HubViews views(program.hub(), host);

    host.forward([&program] { program.startUp(); });
    if (host.endStatus()) return *host.endStatus();
    return QApplication::exec();
}
