/*
 * Resolves the current Pilot user's files from the Pilot directory and the form's selection, and
 * opens the memo file for reading or writing. Combo2's index picks a directory in List5, from
 * which the memo path is built. Readers work on a view from hub.memoFile; writers hold the file
 * itself and hand it back to that keeper when destroyed. Record offsets should pass through
 * recordAt before writeByte uses them.
 */
#include "pilot/PilotFiles.h"

#include "pilot/format/MemoFileIntegrity.h"
#include "pilot/format/MemoFilePaths.h"
#include "platform/FileSystem.h"
#include "platform/SizeLimits.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

std::filesystem::path usersDatPath(const Hub& hub) {
    return resolvePath(std::filesystem::path(hub.state.PilotDir) / "users.dat");
}

std::optional<std::vector<std::uint8_t>> readUsersDat(const Hub& hub) {
    // A missing, unreadable or oversized file all end as nothing, so callers such as
    // toggleMemoConduit simply stop.
    try {
        const BinaryFile file(usersDatPath(hub), OpenMode::Read, ShareMode::Shared, kUsersFileLimit);
        return file.readBytes(0, static_cast<std::size_t>(file.length()));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::string userDirectory(const Hub& hub, std::size_t i) {
    const ListBox& dirs = hub.form1.List5;
    // An index past the end gives an empty string here, whereas currentUserDirectory gives
    // nothing.
    return i < dirs.count() ? dirs.item(i) : std::string();
}

std::optional<std::string> currentUserDirectory(const Hub& hub) {
    const int user = hub.form1.Combo2.listIndex();
    // Combo2 and List5 are parallel lists. With two directories, index 1 gives the second, while
    // -1 (no selection) and 2 give nothing.
    if (user < 0 || static_cast<std::size_t>(user) >= hub.form1.List5.count()) return std::nullopt;
    return hub.form1.List5.item(static_cast<std::size_t>(user));
}

std::optional<std::filesystem::path> currentMemoFilePath(const Hub& hub) {
    const auto directory = currentUserDirectory(hub);
    if (!directory) return std::nullopt;
    return memoFilePath(hub.state.PilotDir, *directory);
}

FileError noMemoFileNamed(const Hub& hub) {
    const std::string& dir = hub.state.PilotDir;
    const std::string setting = "[Files] Pilot= in " + hub.settings.file().string();
    std::string why;
    // The order matters: each branch relies on the earlier causes being ruled out. The plain-name
    // branch also assumes the caller has just got nothing from currentMemoFilePath, since it tests
    // only that a directory is selected.
    if (dir.empty()) {
        why = "no Pilot directory is set (" + setting + ")";
    } else if (!fileExists(usersDatPath(hub))) {
        why = "the Pilot directory " + dir + " (" + setting + ") holds no users.dat";
    } else if (const auto directory = currentUserDirectory(hub)) {
        why = "the directory of Pilot user \"" + hub.form1.Combo2.text() +
              "\" in users.dat is not a plain name: " + *directory;
    } else {
        why = "no Pilot user is chosen from users.dat of the Pilot directory " + dir + " (" + setting + ")";
    }
    return FileError(FileErrorKind::NotFound, {}, std::nullopt,
                     "the current Pilot user has no memo file that can be named: " + why);
}

std::optional<MemoFileLayout> currentMemoLayout(const Hub& hub) {
    auto memo = OpenMemoFile::open(hub, OpenMode::Read);
    if (!memo) return std::nullopt;
    return memo->layout();
}

std::optional<OpenMemoFile> OpenMemoFile::open(const Hub& hub, OpenMode mode) {
    try {
        // Both paths can throw FileError; here it becomes nothing, so callers that need the reason
        // use read or openForWriting directly.
        if (mode != OpenMode::Read) return openForWriting(hub);
        return read(hub);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::optional<OpenMemoFile> OpenMemoFile::read(const Hub& hub) {
    const auto path = currentMemoFilePath(hub);
    if (!path || !fileExists(*path)) return std::nullopt;
    // Taken outside the try on purpose: a file that is there but cannot be read throws to the
    // caller, while one whose layout cannot be parsed gives nothing.
    KeptFile::View view = hub.memoFile.view(*path);
    try {
        MemoFileLayout layout =
            readMemoFileLayout(ByteView(view.bytes()), *currentUserDirectory(hub), view.path());
        return OpenMemoFile(std::move(view), std::move(layout));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

OpenMemoFile OpenMemoFile::openForWriting(const Hub& hub) {
    const auto path = currentMemoFilePath(hub);
    if (!path) throw noMemoFileNamed(hub);
    // Held while it is written: a second writer of ours is turned away. Bytes kept from an
    // earlier writer that found them sound (only record values were written since) are not
    // checked again.
    bool sound = false;
    BinaryFile file = hub.memoFile.openForWriting(*path, ShareMode::DenyWrite, &sound);
    MemoFileLayout layout = sound ? readMemoFileLayout(bytesOf(file), *currentUserDirectory(hub), file.path())
                                  : readUsableMemoFile(file, *currentUserDirectory(hub));
    return OpenMemoFile(hub.memoFile, std::move(file), std::move(layout));
}

OpenMemoFile::OpenMemoFile(KeptFile::View view, MemoFileLayout layout)
    : view_(std::move(view)), layout_(std::move(layout)) {}

OpenMemoFile::OpenMemoFile(KeptFile& keeper, BinaryFile file, MemoFileLayout layout)
    : keeper_(&keeper), file_(std::move(file)), layout_(std::move(layout)) {}

// Only an object made by openForWriting has a keeper, so a view gives nothing back. Keeping the
// file as sound lets the next writer skip the full check.
OpenMemoFile::~OpenMemoFile() {
    // Found sound when opened; its writes change record values only, which keeps it so.
    if (keeper_ && file_.isOpen()) keeper_->keepWritten(file_, true);
}

ByteView OpenMemoFile::bytes() const { return view_ ? ByteView(view_->bytes()) : bytesOf(file_); }

// A key taken before the file changed can land inside another memo's text; the type codes
// around the prefix tell a real record from such bytes before anything is written there.
std::optional<MemoRecordRef> OpenMemoFile::recordAt(std::uint64_t prefixOffset, unsigned category) const {
    if (prefixOffset < layout_.firstTextOffset()) return std::nullopt;
    auto record = memoRecordAt(bytes(), prefixOffset);
    // The category test also rejects a key whose memo has since moved: a key for category 1 finds
    // nothing once markSent has written category 3 there.
    if (!record || record->category != category || !fieldTypesMatch(bytes(), *record)) return std::nullopt;
    return record;
}

void OpenMemoFile::writeByte(std::uint64_t offset, std::uint8_t value) {
    // The offset is absolute in the file and is not checked against the layout. Needs an object
    // from openForWriting, as a view has no open file behind it.
    file_.writeAt(offset, std::span<const std::uint8_t>(&value, 1));
}

}  // namespace qb::pilot
