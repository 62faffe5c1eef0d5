/*
 * Sets up the program's state for the Pilot commands without its windows, and turns reads that
 * fail silently into Failure messages. Opening loads the settings, checks the users and fills the
 * form's lists; requireMemoFile then checks the current user's memos, and only after that should
 * memos be called. The form's combo boxes are the shared state: Combo2 holds the users and Combo1
 * the categories. Their counts are compared with a separate checked read to find out whether the
 * lists were really filled.
 */
#include "app/cli/PilotSession.h"

#include "app/cli/InstallationCheck.h"
#include "pilot/JPilotSide.h"
#include "pilot/MemoCategories.h"
#include "pilot/PilotFiles.h"
#include "pilot/PilotUsers.h"
#include "pilot/format/MemoFileIntegrity.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoKey.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "shell/SettingsLoad.h"

namespace qb::cli {

namespace fs = std::filesystem;

// The hub is given the host and the settings, so both must be built before it and outlive it; the
// order of the members in the class provides for that.
PilotSession::PilotSession(const Invocation& inv)
    : settings_(inv.settingsPath), host_(*inv.err, inv.raw), hub_(host_, settings_) {}

// The session is made on the heap and stays there, because the click handler bound below keeps a
// reference to its hub.
std::unique_ptr<PilotSession> PilotSession::open(const Invocation& inv) {
    inv.requireSettingsFile();
    auto session = std::make_unique<PilotSession>(inv);
    Hub& hub = session->hub_;
    // The settings state as the program loads it at start-up; loading writes no file.
    loadSettings(hub);
    // Has to follow loadSettings, whose failed reads are known only through the watch.
    requireSettingsRead(session->settingsWatch_);
    const std::size_t users = requirePilotUsers(session->settings_, hub.state.PilotDir);
    const pilot::PilotSide& side = pilot::pilotSide(hub);
    // Combo2's click as the main window binds it.
    hub.form1.Combo2.onClick = [&hub] { pilot::selectPilotUser(hub); };
    // Must come after the click is bound, so that a user chosen while the list is filled also goes
    // through selectPilotUser.
    side.loadUsers(hub);
    // The lists are filled by a read of their own, which says nothing when it fails.
    if (hub.form1.Combo2.count() != users)
        throw Failure(side.kind() == pilot::PilotKind::JPilot
                          ? "the J-Pilot directory " + hub.state.PilotDir + " could not be read again"
                          : "the Pilot users file " + pilot::usersDatPath(hub).string() +
                                " could not be read again to list its users");
    return session;
}

void PilotSession::requireMemoFile() {
    const Form1& form = hub_.form1;
    if (pilot::pilotSide(hub_).kind() == pilot::PilotKind::JPilot) {
        requireJPilotMemos();
        return;
    }
    // No choice gives a negative index, which must be stopped here because the index is converted
    // to an unsigned one further down.
    if (form.Combo2.listIndex() < 0) throw Failure("users.dat lists no Pilot user to choose");
    const std::string user = nameInQuotes(form.Combo2.text());
    const auto path = pilot::currentMemoFilePath(hub_);
    if (!path)
        throw Failure(
            "the directory of Pilot user " + user + " in users.dat is not a plain name: " +
            cp1252ToUtf8(pilot::userDirectory(hub_, static_cast<std::size_t>(form.Combo2.listIndex()))));
    const std::string directory = *pilot::currentUserDirectory(hub_);
    const BinaryFile file = openForReading(*path, "the memo file", "Pilot user " + user, kMemoFileLimit);
    const pilot::ByteView data = file.length() == 0 ? pilot::ByteView{} : file.view(0, file.length());
    // Ownership is tested before the layout, so that a file copied from another user is reported
    // as such and not as damaged.
    if (!pilot::findStoredPathEnd(data, directory))
        throw Failure("the memo file " + file.path() + " is not the one of Pilot user " + user +
                      ": it does not name " + cp1252ToUtf8(pilot::storedPathSuffix(directory)) +
                      " in its first 200 bytes (a copy from another user's directory?)");
    std::size_t categories = 0;
    try {
        // A walk that stops short of the end would leave the memos behind a torn record out.
        const pilot::MemoFileLayout layout = pilot::readMemoFileLayout(data, directory, file.path());
        pilot::requireSoundMemoRecords(data, layout, file.path());
        // Set only when the layout and all records passed. Three category names here mean that
        // Combo1 must hold four entries.
        categories = layout.categoryNames.size();
    } catch (const FileError& e) {
        throw Failure("the memo file of Pilot user " + user + " is damaged: " + e.what());
    }
    // The category lists were filled ("Unfiled" and the names) by a read of their own, which
    // says nothing when it fails.
    if (form.Combo1.count() != categories + 1)
        throw Failure("the memo file " + file.path() + " could not be read again to list its categories");
}

// The J-Pilot counterpart of the checks above: the store is read afresh, and its category count
// plus one must match Combo1.
void PilotSession::requireJPilotMemos() {
    const fs::path dir = resolvePath(hub_.state.PilotDir);
    std::size_t categories = 0;
    try {
        categories = pilot::categoryNamesOf(pilot::readJPilotStore(dir)).size();
    } catch (const FileError& e) {
        throw Failure("the J-Pilot memos of " + dir.string() + " cannot be read: " + e.what());
    }
    if (hub_.form1.Combo1.count() != categories + 1)
        throw Failure("the J-Pilot directory " + dir.string() +
                      " could not be read again to list its categories");
}

// The earlier check does not rule out a failure here, since the files may have changed in between;
// a FileError is passed on as a Failure, as the commands expect.
std::vector<pilot::PilotMemo> PilotSession::memos() const {
    try {
        return pilot::pilotSide(hub_).memos(hub_);
    } catch (const FileError& e) {
        throw Failure(std::string("cannot read the memos: ") + e.what());
    }
}

Json memoJson(const Hub& hub, const pilot::PilotMemo& memo, bool withText) {
    const ComboBox& categories = hub.form1.Combo1;
    // A view into the memo, as is the title cut from it, so neither copies the text.
    const std::string_view text = memo.text;
    // The listed title stops at 30 characters; this one at the end of the first line.
    const std::string_view title = text.substr(0, text.find_first_of(std::string_view("\r\n\x06", 3)));
    // The line ends at a carriage return, a line feed or the byte 6, whichever is first:
    // "Milk\r\nEggs" gives "Milk". Without any of them the whole text is the title.
    Json json = Json::object();
    // The category number is also the index into Combo1. With four entries, category 4 has no name
    // and gets an empty Json value instead of reading past the list.
    json.set("key", memo.key)
        .set("category", memo.category)
        .set("categoryName",
             memo.category < categories.count() ? textOf(categories.item(memo.category)) : Json())
        .set("status", memo.status)
        .set("title", textOf(title));
    if (withText) json.set("text", textOf(withLfLineEnds(text)));
    return json;
}

}  // namespace qb::cli
