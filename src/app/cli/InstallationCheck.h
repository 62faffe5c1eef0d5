#pragma once
// What is wrong with the installation the settings name, in words a user can act on: a
// directory that is not set, a Windows directory, a file that is missing, unreadable or
// damaged. The desktop program goes its own quiet way with such files; a command line says
// which file and why, and stops (Failure, exit status 1).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "aolstore/format/PfcError.h"
#include "platform/BinaryFile.h"
#include "platform/DirectoryLock.h"
#include "platform/FileError.h"
#include "platform/SizeLimits.h"
#include "shell/settings/SettingKeys.h"
#include "shell/settings/Settings.h"

namespace qb {
class Settings;
struct SettingsState;
}  // namespace qb

namespace qb::cli {

// A directory key of the settings file's [Files] section, and how it is named to a user.
struct DirectorySetting {
    SettingKey stored;       // [Files] AOL
    const char* what;        // "AOL directory"
    const char* configName;  // "aol-dir", the name config takes
    const char* holds;       // what the directory must hold, as a user reads it: "organize/"
    const char* heldName;    // its name: "organize"
};
inline constexpr DirectorySetting kAolDirectory{setting::kAolDir, "AOL directory", "aol-dir", "organize/",
                                                "organize"};
inline constexpr DirectorySetting kPilotDirectory{setting::kPilotDir, "Pilot Desktop directory", "pilot-dir",
                                                  "users.dat", "users.dat"};

// Throws Failure when a read that the watch saw could not read the settings file, which is
// there: the program would go on with the defaults instead of what the file says.
void requireSettingsRead(const Settings::Watch& watch);

// A name read from a file (cp1252), in quotes, for a message: the bytes of a damaged file come
// out as \xNN rather than as line breaks and terminal controls.
std::string nameInQuotes(std::string_view cp1252);

// The words for why a file could not be opened ("is missing", "is not readable: Permission
// denied"), to follow the file's name.
std::string openProblem(const FileError& e);

// Throws Failure when the directory the settings hold under that key is empty, a Windows
// directory, missing or not a directory. value is the directory as loaded.
void requireDirectory(const Settings& settings, const DirectorySetting& which, const std::string& value);

// The selected AOL user's mail store, after the checks of the AOL directory, its organize/
// folder and the screen name; throws Failure naming what is missing.
std::filesystem::path requireMailStorePath(const Settings& settings, const SettingsState& state);

// The file opened for reading, or Failure: "<what> <path> is missing (<whose>)" and the like.
BinaryFile openForReading(const std::filesystem::path& path, std::string_view what,
                          std::string_view whose = {}, std::optional<SizeLimit> limit = std::nullopt);

// The lock a transfer holds over the directory of the file, taken for a write of our own; or
// Failure when a transfer running now holds it.
DirectoryLock lockDirectoryOf(const std::filesystem::path& path, std::string_view what);

// The file opened for reading and writing, locked against other writers as the client locks
// what it writes, or Failure: missing, not writable, or in use by another program.
BinaryFile openForWriting(const std::filesystem::path& path, std::string_view what,
                          std::optional<SizeLimit> limit = std::nullopt);

// "the mail store <path> is damaged at offset N: <problem>".
std::string mailStoreDamage(const pfc::PfcError& e);

// Throws Failure when the mail store's header or index table cannot be right: a file cut
// short, an index table outside the file, a root entry that leads to no record.
void requireReadableMailStore(const BinaryFile& store);

// Throws Failure when users.dat cannot be the Pilot Desktop's list of users: an entry cut
// short, fewer users than the file announces, a directory that is not a plain name. Returns
// how many users it lists.
std::size_t requireUsableUsersDat(const BinaryFile& usersDat);

// The Pilot Desktop directory checked as requireDirectory does, then its users.dat opened and
// checked as requireUsableUsersDat does; the failure names the file and the setting. Returns how
// many users it lists.
std::size_t requirePilotUsers(const Settings& settings, const std::string& pilotDir);
// Throws Failure when the J-Pilot directory cannot serve as the Pilot side: its memo database
// or change file is missing, unreadable or damaged, or J-Pilot keeps it in a character set
// other than code page 1252.
void requireJPilotDirectory(const std::filesystem::path& dir);

}  // namespace qb::cli
