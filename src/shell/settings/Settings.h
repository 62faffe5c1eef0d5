#pragma once
// The settings file: where it lives and the only two ways to touch it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/BinaryFile.h"
#include "shell/settings/IniFile.h"
#include "shell/settings/SettingKeys.h"

namespace qb {

// The settings file of a program started from programDir: the directory, one separator
// (none added when the directory text already ends with one, as a drive root does), the
// base name and ".ini". Pure text work, no file system access.
std::string settingsFileName(std::string_view programDir, std::string_view baseName, char separator = '/');

// Where the programs keep quillbay.ini: beside the executable when that directory is
// writable, else in $XDG_CONFIG_HOME/quillbay/ (or ~/.config/quillbay/; beside the executable
// after all when neither variable is set).
std::filesystem::path settingsPathFor(const std::filesystem::path& programDir, bool programDirWritable,
                                      const char* xdgConfigHome, const char* home);
// settingsPathFor the running executable and the environment.
std::filesystem::path defaultSettingsPath();

class Settings {
public:
    explicit Settings(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }
    bool exists() const;

    // The value of key in section, or def when the file, section or key is missing; at most
    // capacity - 1 characters. Never fails: a file that is there but cannot be read gives def
    // too, and is counted (failedReads, lastReadFailure) so that a caller can refuse to go on
    // with values the file does not hold.
    std::string readSetting(std::string_view section, std::string_view key, std::string_view def,
                            std::size_t capacity = 128) const;
    std::string readSetting(const SettingKey& key) const {
        return readSetting(key.section, key.key, key.def, key.capacity);
    }
    // Creates the file, section and key as needed; replaces the file atomically. Writers of
    // ours in other processes wait for each other, so that none undoes another's key. Returns
    // false when the file could not be written (failedWrites and lastWriteFailure keep count
    // and say why).
    [[nodiscard]] bool writeSetting(std::string_view section, std::string_view key, std::string_view value);
    [[nodiscard]] bool writeSetting(const SettingKey& key, std::string_view value) {
        return writeSetting(key.section, key.key, value);
    }
    // Several keys in one replacement of the file, in the order given: all of them are stored,
    // or (false) none.
    struct Entry {
        SettingKey key;
        std::string value;
    };
    [[nodiscard]] bool writeSettings(std::span<const Entry> entries);

    // How many writes failed since this object was made, and why the last one did.
    std::size_t failedWrites() const { return failedWrites_; }
    const std::string& lastWriteFailure() const { return lastWriteFailure_; }
    // The same for reads of a file that is there.
    std::size_t failedReads() const { return failedReads_; }
    const std::string& lastReadFailure() const { return lastReadFailure_; }
    // True when the last read of this key found the file there but could not read it: the value
    // the caller got was the default, not what the file holds.
    bool lastReadFailed(const SettingKey& key) const;

private:
    bool failWrite(std::string why);

    std::filesystem::path file_;
    std::size_t failedWrites_ = 0;
    std::string lastWriteFailure_;
    mutable std::size_t failedReads_ = 0;
    mutable std::string lastReadFailure_;
    mutable std::set<std::string> unreadKeys_;  // see lastReadFailed
    // The file as last read, used again while it keeps the identity it was read with (see
    // readSetting): a command reads a dozen settings, and the file once.
    struct Read {
        BinaryFile::Identity identity;
        IniFile ini;
        bool settled = false;  // changed long enough before the read to be used again
    };
    mutable std::optional<Read> lastRead_;
    mutable std::string lastFailure_;  // why the file that is there could not be read
    // The file parsed, read afresh unless the last read still stands for it; nullptr when it
    // is missing or cannot be read (lastFailure_ says why, when it is there).
    const IniFile* currentFile() const;
};

}  // namespace qb
