// What the user is told when the mail store cannot be used, in words that fit what is wrong:
// only a store that another program holds is the AOL client's to free.
#include <filesystem>
#include <system_error>

#include "aolstore/PfcStore.h"
#include "aolstore/format/PfcError.h"
#include "platform/FileSystem.h"
#include "ui/forms/Hub.h"

namespace qb {

namespace {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// Sorts the trouble by trouble_ and, where the cause is still open, by looking at the setup on
// disk. Where a branch has them, the cause goes to explain, the remedy to advise, and the short
// statement to messageBox last.
void PfcStore::reportTrouble() {
    Host& host = hub_.host;
    const SettingsState& state = hub_.state;
    const std::string path = pfcPath().string();
    switch (trouble_) {
        case StoreTrouble::None: return;
        case StoreTrouble::Held: accessMessage();
        case StoreTrouble::ReadOnly:
            host.explain(lastOpenFailure_);
            host.advise(
                "Let your user write " + path +
                " (for example: chmod u+w), or choose in Setup a copy of the AOL directory that may be "
                "written; then press Update.");
            host.messageBox(
                "The mail store of " + inQuotes(state.AolUser) +
                " may be read but not written: Quillbay lists its mail, but cannot carry the Pilot's "
                "mail into it or mark messages read.");
            return;
        // lastOpenFailure_ holds either the failed open or the read error that reportReadFailure
        // put there.
        case StoreTrouble::Unreadable:
            host.explain(lastOpenFailure_);
            host.advise("Check that your user may read " + path +
                        ", or choose another AOL directory or AOL user in Setup; then press Update.");
            host.messageBox("The mail store of " + inQuotes(state.AolUser) + " cannot be opened.");
            return;
        // Missing alone leaves the switch. The tests below run from the outside in, and each
        // message relies on the tests before it having passed: directory, files in organize,
        // chosen user, then that user's store.
        case StoreTrouble::Missing: break;
    }
    std::error_code error;
    const std::filesystem::path aolDir = resolvePath(state.AolDir);
    // With the error_code overload a failed query yields false instead of throwing, so a path that
    // cannot be examined is also reported as no directory.
    if (!std::filesystem::is_directory(aolDir, error)) {
        host.explain(state.AolDir + ": no such directory");
        host.advise(
            "Choose the AOL directory in Setup (AOL Directory): the one that holds the organize folder.");
        host.messageBox("The AOL directory " + state.AolDir + " is not there.");
    } else if (listFiles(resolvePath(state.AolDir + "organize/"), "*.*").empty()) {
        // The folder name is appended as it stands, so AolDir has to end in a slash: "aol/" gives
        // "aol/organize/".
        host.explain(state.AolDir + "organize/ holds no file");
        host.advise(
            "Choose in Setup (AOL Directory) the directory of an AOL client that has been signed on with: "
            "its "
            "organize folder holds a file for each screen name.");
        host.messageBox("The AOL directory " + state.AolDir + " holds no mail store.");
    } else if (state.AolUser.empty()) {
        host.advise("Choose the AOL user in Setup (AOL User :).");
        host.messageBox("No AOL user is chosen.");
    } else {
        host.explain(lastOpenFailure_);
        host.advise(
            "Choose the AOL user in Setup (AOL User :), or the AOL directory that holds its mail store.");
        host.messageBox("The mail store of the AOL user " + inQuotes(state.AolUser) + " is not in " +
                        state.AolDir + "organize/.");
    }
}

// Damage inside the store is reported by its place in the file. For other failures the store is
// probed again, so that the message fits its present state.
void PfcStore::reportReadFailure(const FileError& error) {
    if (const auto* damage = dynamic_cast<const pfc::PfcError*>(&error)) {
        reportDamage(*damage);
        return;
    }
    if (probe()) {
        // It opens now: what failed was the read itself.
        trouble_ = StoreTrouble::Unreadable;
        // reportTrouble explains Unreadable with this text, so it must be replaced before the call
        // below.
        lastOpenFailure_ = error.what();
    }
    reportTrouble();
}

void PfcStore::reportDamage(const pfc::PfcError& damage) {
    Host& host = hub_.host;
    const std::string path = pfcPath().string();
    // An error without an offset is shown as offset 0, so 0 may also mean that the place is
    // unknown.
    host.explain("the mail store " + damage.path() + " is damaged at offset " +
                 std::to_string(damage.offset().value_or(0)) + ": " + damage.problem());
    host.advise("Put back a copy of " + path +
                " from a backup, or choose another AOL user in Setup. quillbay-cli folders lists what can "
                "still be read.");
    host.messageBox("The mail store of " + inQuotes(hub_.state.AolUser) +
                    " is damaged: what lies after the damage cannot be shown.");
}

}  // namespace qb
