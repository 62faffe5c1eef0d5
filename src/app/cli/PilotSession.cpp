#include "app/cli/PilotSession.h"

#include "app/cli/InstallationCheck.h"
#include "pilot/MemoCategories.h"
#include "pilot/PilotFiles.h"
#include "pilot/PilotUsers.h"
#include "pilot/format/MemoFileIntegrity.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoKey.h"
#include "platform/Cp1252.h"
#include "shell/SettingsLoad.h"

namespace qb::cli {

PilotSession::PilotSession(const Invocation& inv)
    : settings_(inv.settingsPath), host_(*inv.err, inv.raw), hub_(host_, settings_) {}

std::unique_ptr<PilotSession> PilotSession::open(const Invocation& inv) {
    inv.requireSettingsFile();
    auto session = std::make_unique<PilotSession>(inv);
    Hub& hub = session->hub_;
    // The settings state as the program loads it at start-up; loading writes no file.
    loadSettings(hub);
    requireSettingsRead(session->settingsWatch_);
    const std::size_t users = requirePilotUsers(session->settings_, hub.state.PilotDir);
    const auto usersDat = pilot::usersDatPath(hub);
    // Combo2's click as the main window binds it.
    hub.form1.Combo2.onClick = [&hub] { pilot::selectPilotUser(hub); };
    pilot::loadPilotUsers(hub);
    // The lists are filled by a read of their own, which says nothing when it fails.
    if (hub.form1.Combo2.count() != users)
        throw Failure("the Pilot users file " + usersDat.string() +
                      " could not be read again to list its users");
    return session;
}

void PilotSession::requireMemoFile() {
    const Form1& form = hub_.form1;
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
    if (!pilot::findStoredPathEnd(data, directory))
        throw Failure("the memo file " + file.path() + " is not the one of Pilot user " + user +
                      ": it does not name " + cp1252ToUtf8(pilot::storedPathSuffix(directory)) +
                      " in its first 200 bytes (a copy from another user's directory?)");
    std::size_t categories = 0;
    try {
        // A walk that stops short of the end would leave the memos behind a torn record out.
        const pilot::MemoFileLayout layout = pilot::readMemoFileLayout(data, directory, file.path());
        pilot::requireSoundMemoRecords(data, layout, file.path());
        categories = layout.categoryNames.size();
    } catch (const FileError& e) {
        throw Failure("the memo file of Pilot user " + user + " is damaged: " + e.what());
    }
    // The category lists were filled ("Unfiled" and the names) by a read of their own, which
    // says nothing when it fails.
    if (form.Combo1.count() != categories + 1)
        throw Failure("the memo file " + file.path() + " could not be read again to list its categories");
}

pilot::OpenMemoFile PilotSession::readMemoFile() const {
    auto memo = pilot::OpenMemoFile::open(hub_, OpenMode::Read);
    if (!memo) throw Failure("cannot read the memo file " + pilot::currentMemoFilePath(hub_)->string());
    return std::move(*memo);
}

namespace {

std::string memoStatusWord(std::uint8_t status) {
    switch (status) {
        case 0: return "unchanged";
        case pilot::kStatusAdded: return "added";
        case pilot::kStatusChanged: return "changed";
        case pilot::kStatusDeleted: return "deleted";
        default: return "status " + std::to_string(status);
    }
}

}  // namespace

Json memoJson(const Hub& hub, const pilot::MemoRecordRef& record, std::string_view text, bool withText) {
    const ComboBox& categories = hub.form1.Combo1;
    // The listed title stops at 30 characters; this one at the end of the first line.
    const std::string_view title = text.substr(0, text.find_first_of(std::string_view("\r\n\x06", 3)));
    Json json = Json::object();
    json.set("key", pilot::formatMemoKey(record.category, record.prefixOffset))
        .set("category", record.category)
        .set("categoryName",
             record.category < categories.count() ? textOf(categories.item(record.category)) : Json())
        .set("status", memoStatusWord(record.status))
        .set("title", textOf(title));
    if (withText) json.set("text", textOf(withLfLineEnds(text)));
    return json;
}

}  // namespace qb::cli
