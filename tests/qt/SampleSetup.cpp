/*
 * Lays out a working installation on disk and describes it in a SampleInstallation.
 * makeSampleInstallation fixes the paths and names first, creates the directories, then has the
 * builders write the mail store, the user list and the memo file into them. The same struct then
 * drives writeSampleSettings, so the settings point at what was just written. The screen name is
 * both the store's file name and a setting, and the Pilot user is both an entry in users.dat and a
 * settings section.
 */
#include "SampleSetup.h"

#include <fstream>

#include "samples/MemoPadBuilder.h"
#include "samples/PfcBuilder.h"
#include "samples/UsersDatBuilder.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/Settings.h"

namespace qb::test {

namespace {

using samples::PfcBuilder;
using samples::PfcFlashMail;

// The parent directory must exist already: an ofstream does not create it, and a failed open goes
// unreported here.
void touch(const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << "MZ"; }

// Appends without looking, so dir must come without a trailing slash: "x/pilot" becomes
// "x/pilot/".
std::string withSeparator(const std::filesystem::path& dir) { return dir.string() + "/"; }

void buildMailStore(const std::filesystem::path& file) {
    PfcBuilder pfc("quillfan's Filing Cabinet");
    const auto root = PfcBuilder::kRoot;
    // The order of these calls gives the folder numbers in SampleSetup.h: Incoming 0, Outgoing 1,
    // Correspondence 2, Family 3, Newsletters 4. A folder added in between shifts the constants.
    const auto incoming = pfc.addFlashMailFolder(root, PfcFlashMail::Incoming, PfcBuilder::kIncomingEnglish);
    pfc.addFlashMailFolder(root, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingEnglish);
    const auto correspondence = pfc.addFolder(root, "Correspondence");
    const auto family = pfc.addFolder(correspondence, "Family");
    pfc.addFolder(root, "Newsletters");

    // Mail added without a last argument is unread; '&' marks it read. The header's counts depend
    // on this.
    pfc.addMail(incoming, "MaryK", "quillfan", "Lunch on Friday?",
                "Hi,\r\n\r\nAre we still on for lunch on Friday? The new caf\xE9 near the office opens at "
                "noon.\r\n\r\n"
                "Mary");
    pfc.addMail(
        incoming, "TomB", "quillfan", "Meeting notes",
        "Here are the notes from Tuesday's meeting.\r\n1. Budget approved.\r\n2. Next review in May.");
    // The literal is split because "e" is a hex digit and would be taken into the \xE9 escape.
    pfc.addMail(incoming, "Jacques", "quillfan", "R\xE9union de lundi",
                "Bonjour,\r\nLa r\xE9union est report\xE9"
                "e.");
    pfc.addMail(incoming, "Newsdesk", "quillfan", "Your weekly digest", "Nothing new this week.", '&');
    pfc.addMail(correspondence, "Bank", "quillfan", "Statement ready", "Your statement is ready.", '&');
    pfc.addMail(correspondence, "Library", "quillfan", "Books due", "Two books are due on Monday.", '&');
    pfc.addMail(family, "Mom", "quillfan", "Photos from the weekend", "The photos are on their way!");
    pfc.addFreeEntries(16);
    pfc.write(file);
}

}  // namespace

SampleInstallation makeSampleInstallation(const std::filesystem::path& dir, bool withSettings) {
    SampleInstallation sample;
    sample.aolDir = dir / "aol30";
    sample.pilotDir = dir / "pilot";
    sample.settingsFile = dir / "quillbay.ini";
    sample.screenName = "quillfan";
    sample.pilotUser = "Ann Pilot";
    std::filesystem::create_directories(sample.aolDir / "organize");
    std::filesystem::create_directories(sample.pilotDir / "PilotA" / "memopad");
    touch(sample.aolDir / "aol.exe");
    touch(sample.pilotDir / "pilot.exe");
    buildMailStore(sample.aolDir / "organize" / sample.screenName);

    samples::UsersDatBuilder users;
    users.addUser(sample.pilotUser, "PilotA", 1);
    users.write(sample.pilotDir / "users.dat");

    sample.memoFile = sample.pilotDir / "PilotA" / "memopad" / "memopad.dat";
    samples::MemoPadBuilder memos("PilotA");
    memos.addCategory("InBox", "InBox").addCategory("OutBox", "OutBox").addCategory("SentMail", "SentMail");
    memos.addMemo("Shopping list\r\nmilk\r\nbread", 0);
    // The 2 is the category number that writeSampleSettings stores as the outbox.
    memos.addMemo("to: MaryK\r\nsubject: Re: Lunch on Friday?\r\nFriday is fine, see you at noon.", 2);
    memos.write(sample.memoFile);

    if (withSettings) writeSampleSettings(sample);
    return sample;
}

// Can also be called later for a sample made with withSettings false, since settingsFile is filled
// in either way.
void writeSampleSettings(const SampleInstallation& sample) {
    Settings settings(sample.settingsFile);
    settings.writeSetting("Files", "Pilot", withSeparator(sample.pilotDir));
    settings.writeSetting("Files", "AOL", withSeparator(sample.aolDir));
    settings.writeSetting("Files", "User Name", sample.screenName);
    settings.writeSetting("Files", "Auto", "");
    settings.writeSetting("Options", "User", encodePlainInteger(0));
    settings.writeSetting(sample.pilotUser, "inbox", encodeNumber(1));
    settings.writeSetting(sample.pilotUser, "outbox", encodeNumber(2));
    settings.writeSetting(sample.pilotUser, "sentmail", encodeNumber(3));
    settings.writeSetting("Options", "Signature", encodeSignature("Ann\r\n-- sent from my Pilot"));
}

}  // namespace qb::test
