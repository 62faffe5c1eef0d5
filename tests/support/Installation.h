#pragma once
// A small AOL and Pilot Desktop installation laid out by the builders, and the headless
// program started on it.

#include <filesystem>
#include <string>
#include <vector>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"
#include "platform/RecordingHost.h"
#include "samples/MemoPadBuilder.h"
#include "samples/PfcBuilder.h"
#include "samples/UsersDatBuilder.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/Application.h"

namespace qb::test {

struct Installation {
    TempDir dir;

    std::filesystem::path aolDir() const { return dir / "aol30"; }
    std::filesystem::path pilotDir() const { return dir / "pilot"; }
    std::string aolDirText() const { return aolDir().string() + "/"; }
    std::string pilotDirText() const { return pilotDir().string() + "/"; }
    std::filesystem::path iniPath() const { return dir / "quillbay.ini"; }
    std::filesystem::path memoPadOf(const std::string& userDir) const {
        return pilotDir() / userDir / "memopad" / "memopad.dat";
    }

    void writeStore(const std::string& screenName, const samples::PfcBuilder& store) const {
        std::filesystem::create_directories(aolDir() / "organize");
        store.write(aolDir() / "organize" / screenName);
    }
    void writeUsers(const samples::UsersDatBuilder& users) const {
        std::filesystem::create_directories(pilotDir());
        users.write(pilotDir() / "users.dat");
    }
    void writeMemoPad(const std::string& userDir, const samples::MemoPadBuilder& memos) const {
        std::filesystem::create_directories(memoPadOf(userDir).parent_path());
        memos.write(memoPadOf(userDir));
    }
    // A settings file with the two directories and the screen name, and more lines after.
    void writeSettings(const std::string& screenName, const std::string& more = "") const {
        writeFile(iniPath(), "[Files]\r\nPilot=" + pilotDirText() + "\r\nAOL=" + aolDirText() +
                                 "\r\nUser Name=" + screenName + "\r\n" + more);
    }
};

struct StoredMemo {
    std::string text;
    int category = 0;
    int status = 0;
    friend bool operator==(const StoredMemo&, const StoredMemo&) = default;
};

// Every record of a user's memo file, deleted ones included, in file order.
inline std::vector<StoredMemo> memosIn(const Installation& inst, const std::string& userDir) {
    const std::string bytes = readFile(inst.memoPadOf(userDir));
    const pilot::ByteView data = pilot::bytesOf(bytes);
    const pilot::MemoFileLayout layout = pilot::readMemoFileLayout(data, userDir);
    std::vector<StoredMemo> memos;
    for (const auto& r : pilot::readMemoRecords(data, layout.firstTextOffset()))
        memos.push_back({bytes.substr(r.text.textStart, r.text.length), r.category, r.status});
    return memos;
}

// Entry numbers of the standard store.
struct StandardStore {
    samples::PfcBuilder builder;
    samples::PfcRef mail = 0;  // tree entry 0
    samples::PfcRef lunch = 0, budget = 0, minutes = 0, trip = 0;
    samples::PfcRef archive = 0;  // tree entry 1
    samples::PfcRef oldNews = 0;
};

// Screen name "jdoe": folder Mail with "Lunch", "Budget" and "Trip" unread (each of the three
// unread codes) and "Minutes" read; folder Archive with "Old news" (read); the two FlashMail
// folders.
inline StandardStore standardStore() {
    using samples::PfcBuilder;
    StandardStore s;
    PfcBuilder& b = s.builder;
    s.mail = b.addFolder(PfcBuilder::kRoot, "Mail");
    s.lunch = b.addMail(s.mail, "ann@aol.com", "jdoe", "Lunch", "Noon at the usual place.", '%');
    s.budget = b.addMail(s.mail, "bob@aol.com", "jdoe", "Budget", "Figures attached.", '#');
    s.minutes = b.addMail(s.mail, "cy@aol.com", "jdoe", "Minutes", "As agreed.", '&');
    s.trip = b.addMail(s.mail, "dee@aol.com", "jdoe", "Trip", "Tickets are booked.", 'Q');
    s.archive = b.addFolder(PfcBuilder::kRoot, "Archive");
    s.oldNews = b.addMail(s.archive, "eve@aol.com", "jdoe", "Old news", "Long ago.", '$');
    b.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Incoming, PfcBuilder::kIncomingEnglish);
    b.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing, PfcBuilder::kOutgoingEnglish);
    b.addFreeEntries(4);
    return s;
}

// Categories InBox (1), OutBox (2) and SentMail (3).
inline samples::MemoPadBuilder standardMemoPad(const std::string& userDir) {
    samples::MemoPadBuilder memos(userDir);
    memos.addCategory("InBox", "InBox").addCategory("OutBox", "OutBox").addCategory("SentMail", "SentMail");
    return memos;
}

// The standard store as "jdoe"; Pilot users "Jo Doe" (directory JoDoe, Memo Pad conduit set
// to synchronise) and "Ann Lee" (AnnLee, no conduit entry), each with the standard memo file.
inline StandardStore layOutStandard(const Installation& inst) {
    StandardStore store = standardStore();
    inst.writeStore("jdoe", store.builder);
    samples::UsersDatBuilder users;
    users.addUser("Jo Doe", "JoDoe", 0).addUser("Ann Lee", "AnnLee");
    inst.writeUsers(users);
    inst.writeMemoPad("JoDoe", standardMemoPad("JoDoe"));
    inst.writeMemoPad("AnnLee", standardMemoPad("AnnLee"));
    return store;
}

// The program on an installation, with the test's host playing the user.
struct Running {
    Installation inst;
    RecordingHost host;
    Settings settings{inst.iniPath()};
    Application app{host, settings};

    Hub& hub() { return app.hub(); }
    Form1& main() { return app.hub().form1; }
    Form5& setup() { return app.hub().form5; }
};

// The standard installation with a settings file naming "jdoe" (and more lines), started.
inline StandardStore startStandard(Running& r, const std::string& more = "") {
    StandardStore store = layOutStandard(r.inst);
    r.inst.writeSettings("jdoe", more);
    r.app.startUp();
    return store;
}

inline bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace qb::test
