#pragma once
// A small AOL and Pilot Desktop installation laid out by the builders, and the headless
// program started on it.

#include <filesystem>
#include <string>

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

// Entry numbers and keys of the standard store.
struct StandardStore {
    samples::PfcBuilder builder;
    samples::PfcRef mail = 0;     // tree entry 0: three unread messages and one read
    samples::PfcRef archive = 0;  // tree entry 1: one read message
};

// Screen name "jdoe": folders Mail (unread: "Lunch", "Budget", "Trip"; read: "Minutes") and
// Archive ("Old news", read), the two FlashMail folders. Pilot users "Jo Doe" (directory
// JoDoe, memo conduit set to synchronise) and "Ann Lee" (AnnLee, no conduit entry), each with
// categories InBox, OutBox, SentMail.
inline StandardStore standardStore() {
    using samples::PfcBuilder;
    StandardStore s;
    s.mail = s.builder.addFolder(PfcBuilder::kRoot, "Mail");
    s.builder.addMail(s.mail, "ann@aol.com", "jdoe", "Lunch", "Noon at the usual place.", '%');
    s.builder.addMail(s.mail, "bob@aol.com", "jdoe", "Budget", "Figures attached.", '#');
    s.builder.addMail(s.mail, "cy@aol.com", "jdoe", "Minutes", "As agreed.", '&');
    s.builder.addMail(s.mail, "dee@aol.com", "jdoe", "Trip", "Tickets are booked.", 'Q');
    s.archive = s.builder.addFolder(PfcBuilder::kRoot, "Archive");
    s.builder.addMail(s.archive, "eve@aol.com", "jdoe", "Old news", "Long ago.", '$');
    s.builder.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Incoming,
                                 PfcBuilder::kIncomingEnglish);
    s.builder.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                                 PfcBuilder::kOutgoingEnglish);
    s.builder.addFreeEntries(4);
    return s;
}

inline samples::MemoPadBuilder standardMemoPad(const std::string& userDir) {
    samples::MemoPadBuilder memos(userDir);
    memos.addCategory("InBox", "InBox").addCategory("OutBox", "OutBox").addCategory("SentMail", "SentMail");
    return memos;
}

inline void layOutStandard(const Installation& inst) {
    inst.writeStore("jdoe", standardStore().builder);
    samples::UsersDatBuilder users;
    users.addUser("Jo Doe", "JoDoe", 0).addUser("Ann Lee", "AnnLee");
    inst.writeUsers(users);
    inst.writeMemoPad("JoDoe", standardMemoPad("JoDoe"));
    inst.writeMemoPad("AnnLee", standardMemoPad("AnnLee"));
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

}  // namespace qb::test
