#pragma once
// The whole program on the sample installation, on the desktop, with every message box it
// shows answered with OK and kept.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/Application.h"
#include "ui/qt/HubViews.h"

#include "DesktopFixture.h"

namespace qb::test {

struct Box {
    QString text;
    QString more;  // the cause and the remedy under the text
};

// Every message box shown while it lives, answered with OK.
class Boxes {
public:
    Boxes() {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.push_back({box->text(), box->informativeText()});
                pressOk(*box);
            }
        });
        poll_.start();
    }
    std::vector<Box> seen;

private:
    QTimer poll_;
};

class ProgramFixture : public testing::Test {
protected:
    ProgramFixture() : sample(samples::writeSampleInstallation(dir.path())) {
        host.exitEventLoops = [this](int status) { exitedWith = status; };
    }
    void run(const std::function<void()>& action) {
        host.forward(action);
        settle();
    }
    static void cutInHalf(const std::filesystem::path& file) {
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    }
    std::string texts() const {
        std::string all;
        for (const Box& b : boxes) all += b.text.toStdString() + " | " + b.more.toStdString() + "\n";
        return all;
    }

    TempDir dir;
    samples::SampleInstallation sample;
    Settings settings{sample.settingsFile};
    qt::QtHost host;
    Application program{host, settings};
    qt::HubViews views{program.hub(), host, qt::Scale(96)};
    Form1& form1 = program.hub().form1;
    std::optional<int> exitedWith;
    Boxes shown;
    std::vector<Box>& boxes = shown.seen;
};

}  // namespace qb::test
