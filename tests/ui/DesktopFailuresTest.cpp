// The desktop program's operations that write, with each of their file operations (reads too)
// failed in turn: START, Setup OK, closing the main window, the viewer marking a message read.
// After a failure that mattered the window says so (the status, a message box); one that the
// operation passes over leaves what it leaves without it; the files stay whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <sstream>

#include "aolstore/format/PfcRecord.h"
#include "pilot/format/MemoFileIntegrity.h"
#include "platform/FaultInjection.h"
#include "support/Installation.h"
#include "support/TransferFixture.h"
#include "transfer/TransferRun.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::Running;

constexpr const char* kSettings =
    "[Jo Doe]\r\ninbox= 1\r\noutbox= 2\r\nsentmail= 3\r\n[Options]\r\nMark= 1\r\n"
    "Delete Sent= 1\r\n";

// The standard installation started, with a letter in Jo Doe's OutBox.
struct Desktop {
    Running r;
    test::StandardStore store;
    bool ended = false;  // the program ended (after its message box)
    Desktop() {
        store = test::layOutStandard(r.inst);
        auto memos = test::standardMemoPad("JoDoe");
        memos.addMemo("to: kim@aol.com\r\nsubject: Hello\r\n\r\nSee you soon.", test::kOutBox);
        r.inst.writeMemoPad("JoDoe", memos);
        r.inst.writeSettings("jdoe", kSettings);
        r.app.startUp();
    }
    fs::path pfcFile() const { return r.inst.aolDir() / "organize" / "jdoe"; }
};

// What the operation leaves: the memos, the messages' statuses, Outgoing, the settings (the
// HotSync notes aside: see FailedOperationsTest). Damage reads as a problem of its own.
std::string resultOf(const Desktop& d) {
    std::ostringstream text;
    try {
        const fs::path memoFile = d.r.inst.memoPadOf("JoDoe");
        const std::string bytes = test::readFile(memoFile);
        const auto data = pilot::bytesOf(bytes);
        pilot::requireSoundMemoRecords(data, pilot::readMemoFileLayout(data, "JoDoe", memoFile.string()),
                                       memoFile.string());
        for (const auto& m : test::readMemos(memoFile, "JoDoe"))
            text << "memo " << int(m.status) << " " << int(m.category) << " " << m.text << "\n";
        for (const auto& m : test::outgoingFolder(d.pfcFile())) text << "sent " << m.text << "\n";
        for (const auto ref : {d.store.lunch, d.store.budget, d.store.minutes, d.store.trip})
            text << "status " << int(test::statusOf(d.pfcFile(), d.store.builder.keyOf(ref))) << "\n";
    } catch (const std::exception& e) {
        text << "damaged: " << e.what() << "\n";
    }
    text << std::regex_replace(test::readFile(d.r.inst.iniPath()), std::regex("HotSync=[^\r]*\r\n"), "");
    // Each installation lies in a directory of its own.
    std::string all = text.str();
    const std::string dir = d.r.inst.dir.path().string();
    for (std::size_t at; (at = all.find(dir)) != std::string::npos;) all.replace(at, dir.size(), "DIR");
    return all;
}

struct Action {
    const char* name;
    std::function<void(Desktop&)> prepare;  // what the user did before, with no failure
    std::function<void(Desktop&)> run;
    // True when the window told the user that the operation did not go through.
    std::function<bool(Desktop&)> toldFailure;
    faults::Reach reach = faults::Reach::WritesAndReads;
};

bool boxShown(const Desktop& d) { return !d.r.host.messages.empty(); }

// The action as the user takes it; a program that ends (a store that cannot be opened ends it
// after its message box) unwinds to here, as to the main loop.
void take(const std::function<void(Desktop&)>& action, Desktop& d) {
    try {
        action(d);
    } catch (const ProgramEnd&) {
        d.ended = true;
    }
}

TEST(DesktopFailures, EveryWritingOperationOwnsUpToEveryFailedFileOperation) {
    const Action actions[] = {
        {"START",
         [](Desktop& d) {
             d.r.main().Command3d9.click();  // Select Unread
             d.r.main().command3d1.click();  // onto the transfer list
         },
         [](Desktop& d) { d.r.main().Command3d11.click(); },
         [](Desktop& d) { return d.r.main().Label2.caption() == kStatusFailed || (d.ended && boxShown(d)); }},
        {"Setup OK",
         [](Desktop& d) {
             d.r.main().Command3d12.click();
             d.r.setup().Text3.type("9:05");
         },
         [](Desktop& d) { d.r.setup().Command3d3.click(); },
         [](Desktop& d) { return boxShown(d) && d.r.setup().loaded(); }},
        // Closing stores the window's place and choices; one that cannot be stored is lost
        // without a word, by design (the program is ending).
        {"closing the main window", [](Desktop&) {}, [](Desktop& d) { d.r.main().onClose(); }, nullptr},
        // The viewer marks a message of the transfer list read; a store that cannot be written
        // leaves it unread, by design (it was shown all the same).
        {"the viewer marking read",
         [](Desktop& d) {
             d.r.main().Command3d9.click();
             d.r.main().command3d1.click();
         },
         [](Desktop& d) { d.r.main().List13.userDoubleClick(0); }, nullptr},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        std::string cleanResult;
        long operations = 0;
        {
            Desktop d;
            a.prepare(d);
            faults::armAt(-1, a.reach);
            take(a.run, d);
            operations = faults::count();
            faults::disarm();
            ASSERT_FALSE(a.toldFailure && a.toldFailure(d)) << "failed without a failure";
            cleanResult = resultOf(d);
        }
        ASSERT_GT(operations, 0);
        for (long k = 0;; ++k) {
            auto d = std::make_unique<Desktop>();
            a.prepare(*d);
            std::string failed;
            faults::armAt(k, a.reach);
            long index = 0;
            faults::observe([&](const char* what, const std::string& path) {
                if (index++ == k) failed = std::string(what) + " " + path;
            });
            take(a.run, *d);
            faults::disarm();
            if (failed.empty()) break;  // the operation no longer reaches k
            SCOPED_TRACE("operation " + std::to_string(k) + ": " + failed);
            const std::string result = resultOf(*d);
            EXPECT_EQ(result.find("damaged: "), std::string::npos) << result;
            // Passed over by design: the files are whole, whatever the operation stored.
            if (!a.toldFailure) continue;
            if (!a.toldFailure(*d)) {
                EXPECT_EQ(result, cleanResult) << "passed over a failure that mattered";
            }
        }
    }
}

}  // namespace
}  // namespace qb
