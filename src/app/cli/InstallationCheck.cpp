/*
 * Checks the directories, mail store and Pilot files that the settings name, and turns a problem
 * into a Failure whose text names the file or setting at fault. The mail store is checked from the
 * outside in: requireDirectory first, then organize/, the user name and the file, each step
 * relying on the earlier ones not having thrown. requireMailStorePath yields only a path; opening
 * it and passing the open file to requireReadableMailStore are the caller's steps. The Pilot side
 * runs through in one call, requirePilotUsers. Nothing is remembered between calls, so a result
 * describes the moment of the check.
 */
#include "app/cli/InstallationCheck.h"

#include <algorithm>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcLayout.h"
#include "app/cli/Command.h"
#include "pilot/JPilotSide.h"
#include "pilot/PilotSide.h"
#include "pilot/format/UsersDat.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "shell/SettingsLoad.h"
#include "shell/settings/Settings.h"
#include "shell/settings/SettingsState.h"
#include "transfer/AolScreenNames.h"

namespace qb::cli {

namespace fs = std::filesystem;

namespace {

// "[Files] AOL= in /home/jo/quillbay.ini": where a user finds the value to change.
std::string whereStored(const Settings& settings, const SettingKey& key) {
    return "[" + std::string(key.section) + "] " + std::string(key.key) + "= in " + settings.file().string();
}

// The names are converted to UTF-8 because they end up in Failure texts, which go to the terminal
// unconverted.
std::string namesOrNone(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + cp1252ToUtf8(names[i]);
    return out;
}

// With the error_code overload a failed query counts as "not a directory"; the throwing overload
// would send out a filesystem_error, which nothing here turns into a Failure.
bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

void requireSettingsRead(const Settings::Watch& watch) {
    if (!watch.readFailure().empty()) throw Failure(watch.readFailure());
}

std::string nameInQuotes(std::string_view cp1252) {
    std::string shown;
    for (const char c : cp1252) {
        // Where char is signed, bytes from 0x80 up would be negative: they would pass for controls
        // in the test below and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        // Controls, and the five bytes code page 1252 leaves undefined (they become C1 controls).
        const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
                             byte == 0x90 || byte == 0x9D;
        if (control) {
            constexpr char kHex[] = "0123456789ABCDEF";
            // The two halves of the byte pick the digits: 0x0A gives 0 and 10, so a line feed
            // shows as \x0A. The escape is plain ASCII and passes through the conversion at the
            // end unchanged.
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        } else {
            shown += c;
        }
    }
    return "\"" + cp1252ToUtf8(shown) + "\"";
}

std::string openProblem(const FileError& e) {
    switch (e.kind()) {
        case FileErrorKind::NotFound:
        case FileErrorKind::PathNotFound: return "is missing";
        case FileErrorKind::BadName:
        case FileErrorKind::TooLarge: return "is refused: " + std::string(e.what());
        case FileErrorKind::AccessDenied: return "is not readable (permission denied)";
        default: return "cannot be read: " + std::string(e.what());
    }
}

// The order decides which advice the user gets. The Windows test comes before the file system is
// asked, since such a path would otherwise be reported only as one that does not exist.
void requireDirectory(const Settings& settings, const DirectorySetting& which, const std::string& value) {
    const std::string where = whereStored(settings, which.stored);
    const std::string setIt = "quillbay-cli config set " + std::string(which.configName) + " DIR";
    if (value.empty())
        throw Failure("the " + std::string(which.what) + " is not set (" + where +
                      " is empty); set it with " + setIt);
    if (isWindowsStyleDirectory(value))
        throw Failure(where + " holds the Windows directory " + value +
                      "; set it to the directory here that holds " + which.holds +
                      ", such as a copy of that folder, with " + setIt);
    const fs::path resolved = resolvePath(value);
    std::error_code ec;
    if (!fs::exists(resolved, ec))
        throw Failure("the " + std::string(which.what) + " " + value + " does not exist (" + where +
                      "); set another with " + setIt);
    if (!isDirectory(resolved))
        throw Failure("the " + std::string(which.what) + " " + value + " is not a directory (" + where +
                      "); set another with " + setIt);
}

fs::path requireMailStorePath(const Settings& settings, const SettingsState& state) {
    requireDirectory(settings, kAolDirectory, state.AolDir);
    // The folder is appended as plain text, so AolDir has to end with a separator: "/a/" gives
    // "/a/organize/", but "/a" would give "/aorganize/".
    const fs::path organize = resolvePath(state.AolDir + "organize/");
    if (!isDirectory(organize))
        throw Failure("the AOL directory " + state.AolDir +
                      " holds no organize/ folder, where AOL keeps a mail store for each screen name");
    // Listed before the user is checked, because both failures below offer these names as the
    // choices.
    const std::vector<std::string> names = aolScreenNames(state.AolDir);
    const std::string setIt = "set one with quillbay-cli config set aol-user NAME";
    // Without this test an empty name would make the store path organize/ itself, and the message
    // would speak of a user "".
    if (state.AolUser.empty())
        throw Failure("no AOL user is set (" + whereStored(settings, setting::kAolUser) +
                      " is empty; screen names in " + organize.string() + ": " + namesOrNone(names) + "); " +
                      setIt);
    // The open below is made only for the Failure it can throw; its result is dropped, and if it
    // succeeds the next check still decides.
    fs::path store = resolvePath(state.AolDir + "organize/" + state.AolUser);
    // Something there that is no file (a pipe, a socket) is named as what it is.
    if (std::error_code ec; fs::exists(store, ec) && !isDirectory(store) && !fs::is_regular_file(store, ec))
        (void)openForReading(store, "the mail store");
    if (!fileExists(store) || isDirectory(store))
        throw Failure("no mail store of AOL user " + nameInQuotes(state.AolUser) + " in " +
                      organize.string() + " (" + whereStored(settings, setting::kAolUser) +
                      "; screen names there: " + namesOrNone(names) + "); " + setIt);
    return store;
}

// The parts join into one sentence: what "the Pilot users file", path /p/users.dat and a missing
// file give "the Pilot users file /p/users.dat is missing", followed by whose in brackets when it
// is not empty.
BinaryFile openForReading(const fs::path& path, std::string_view what, std::string_view whose,
                          std::optional<SizeLimit> limit) {
    try {
        return BinaryFile(path, OpenMode::Read, ShareMode::Shared, limit);
    } catch (const FileError& e) {
        throw Failure(std::string(what) + " " + path.string() + " " + openProblem(e) +
                      (whose.empty() ? "" : " (" + std::string(whose) + ")"));
    }
}

// The lock covers the whole directory, so writes to two files in the same one exclude each other.
// The caller must keep the returned lock until its write is finished.
DirectoryLock lockDirectoryOf(const fs::path& path, std::string_view what) {
    const std::string name = std::string(what) + " " + path.string();
    try {
        // An empty result means that someone else holds the lock and leads to the last throw; a
        // FileError means that locking itself failed and gets a message of its own.
        if (auto lock = DirectoryLock::tryLock(path.parent_path())) return std::move(*lock);
    } catch (const FileError& e) {
        throw Failure(name + ": its directory cannot be locked: " + e.what());
    }
    throw Failure(name + " is in use by a transfer running now; try again when it is done");
}

BinaryFile openForWriting(const fs::path& path, std::string_view what, std::optional<SizeLimit> limit) {
    const std::string name = std::string(what) + " " + path.string();
    try {
        return BinaryFile(path, OpenMode::ReadWrite, ShareMode::DenyWrite, limit);
    } catch (const FileError& e) {
        // Only AccessDenied falls through, as it alone has two possible causes that the probe
        // below tells apart.
        if (e.kind() != FileErrorKind::AccessDenied) throw Failure(name + " " + openProblem(e));
    }
    // Refused: either no permission, or another program holds the lock.
    try {
        // Opens again without asking for DenyWrite and writes nothing. If this succeeds, the
        // permission is there and the refusal above came from another program's lock.
        BinaryFile(path, OpenMode::ReadWrite).close();
    } catch (const FileError&) {
        throw Failure(name + " is not writable (permission denied)");
    }
    throw Failure(name + " is in use by another program, such as AOL; close it and try again");
}

std::string mailStoreDamage(const pfc::PfcError& e) {
    // An error that carries no offset is reported at offset 0.
    return "the mail store " + e.path() + " is damaged at offset " + std::to_string(e.offset().value_or(0)) +
           ": " + e.problem();
}

void requireReadableMailStore(const BinaryFile& store) {
    const pfc::PfcBytes bytes = pfc::PfcBytes::of(store);
    const std::string name = "the mail store " + store.path();
    // Tested ahead of the index so that an empty file is called empty rather than damaged.
    if (bytes.size() == 0) throw Failure(name + " is empty (0 bytes)");
    try {
        // Follows the index table to the root folder's entry and on to the record it points at.
        // The PfcErrors raised on the way, the one from fail included, are reworded in the catch
        // below. The last read is made only for its error; its value is not used.
        const std::uint32_t table = pfc::indexTableOffset(bytes);
        const std::uint64_t rootEntry = pfc::entryOffset(table, pfc::kRootEntry);
        const std::uint32_t root = bytes.u24(rootEntry, "the root folder's index entry");
        if (!bytes.startsWith(root, pfc::kRecordSignature))
            bytes.fail(pfc::PfcFault::BadReference, rootEntry,
                       "the root folder's index entry points to offset " + std::to_string(root) +
                           ", where no record starts");
        // The folders' chain starts at the first scanned entry: without it there is no folder.
        bytes.u24(pfc::entryOffset(table, pfc::kFirstScannedEntry), "the first folder's index entry");
    } catch (const pfc::PfcError& e) {
        throw Failure(mailStoreDamage(e));
    }
}

std::size_t requireUsableUsersDat(const BinaryFile& usersDat) {
    const std::string name = "the Pilot users file " + usersDat.path();
    // This must come first: the first byte is read below without a further test.
    if (usersDat.length() == 0) throw Failure(name + " is empty (0 bytes)");
    const std::vector<std::uint8_t> data = usersDat.readBytes(0, static_cast<std::size_t>(usersDat.length()));
    const pilot::UsersDatList list = pilot::parseUsersDat(pilot::ByteView(data));
    // The first byte is the announced number of users, and 0 counts as 1. With 3 announced and 2
    // read the file is refused; more users than announced are accepted.
    const std::size_t announced = std::max<std::size_t>(data[0], 1);
    // Tested before the count, since a file cut short also lists too few users and would be blamed
    // on a missing marker. With 2 whole entries of 5, the message names user 3 of 5.
    if (list.truncated)
        throw Failure(name + " is damaged: it ends at offset " + std::to_string(data.size()) +
                      " inside the entry of user " + std::to_string(list.users.size() + 1) + " of " +
                      std::to_string(announced));
    if (list.users.size() < announced)
        throw Failure(name + " is damaged: it announces " + std::to_string(announced) +
                      " users, but no user marker (00 01 80) follows the entry of " +
                      nameInQuotes(list.users.back().name) + ", so only " +
                      std::to_string(list.users.size()) + " can be read");
    return list.users.size();
}

// Reads the store and drops the result: that the read succeeds is the check.
void requireJPilotDirectory(const fs::path& dir) {
    try {
        (void)pilot::readJPilotStore(dir);
    } catch (const FileError& e) {
        throw Failure("the J-Pilot directory " + dir.string() + " cannot be used: " + e.what());
    }
}

std::size_t requirePilotUsers(const Settings& settings, const std::string& pilotDir) {
    requireDirectory(settings, kPilotDirectory, pilotDir);
    // Decided before users.dat is looked for, because a J-Pilot directory is judged by its own
    // files.
    if (pilot::isJPilotDirectory(resolvePath(pilotDir))) {
        requireJPilotDirectory(resolvePath(pilotDir));
        return 1;  // J-Pilot keeps the memos of one hand-held
    }
    const fs::path usersDat = resolvePath(fs::path(pilotDir) / "users.dat");
    // The temporary file stays open until requireUsableUsersDat returns. The limit matters because
    // that function reads the whole file into memory at once.
    return requireUsableUsersDat(openForReading(
        usersDat, "the Pilot users file",
        "the Pilot Desktop directory is " + whereStored(settings, setting::kPilotDir), kUsersFileLimit));
}

}  // namespace qb::cli
