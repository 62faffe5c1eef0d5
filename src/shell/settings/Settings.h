#pragma once
// The settings file: where it lives and the only two ways to touch it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// What a write of the settings file came to: true when it was stored, else failure() says why.
class SettingsWrite {
public:
    SettingsWrite() = default;
    static SettingsWrite failed(std::string why) {
        SettingsWrite result;
        result.failure_ = std::move(why);
        return result;
    }
    explicit operator bool() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    std::string failure_;
};

// A value as read from the settings file: what the file holds, or the default when the file,
// section or key is missing; when the file is there but cannot be read, failure says why and
// value is the default, not what the file holds.
struct SettingRead {
    std::string value;
    std::string failure;
    bool failed() const { return !failure.empty(); }
};

class Settings {
public:
    explicit Settings(std::filesystem::path file) : file_(std::move(file)) {}
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const std::filesystem::path& file() const { return file_; }
    bool exists() const;

    // The value of key in section (at most capacity - 1 characters), or why the file that is
    // there could not be read. A failure is also told to every Watch of this object.
    [[nodiscard]] SettingRead read(std::string_view section, std::string_view key, std::string_view def,
                                   std::size_t capacity = 128) const;
    [[nodiscard]] SettingRead read(const SettingKey& key) const {
        return read(key.section, key.key, key.def, key.capacity);
    }
    // read's value alone, for a caller that goes on with the default whatever the reason (a
    // window's place); the operation around it learns of a failure through its Watch.
    std::string readSetting(std::string_view section, std::string_view key, std::string_view def,
                            std::size_t capacity = 128) const {
        return read(section, key, def, capacity).value;
    }
    std::string readSetting(const SettingKey& key) const { return read(key).value; }
    // Creates the file, section and key as needed; replaces the file atomically. Writers of
    // ours in other processes wait for each other, so that none undoes another's key. A
    // failure is also told to every Watch of this object.
    [[nodiscard]] SettingsWrite writeSetting(std::string_view section, std::string_view key,
                                             std::string_view value);
    [[nodiscard]] SettingsWrite writeSetting(const SettingKey& key, std::string_view value) {
        return writeSetting(key.section, key.key, value);
    }
    // Several keys in one replacement of the file, in the order given: all of them are stored,
    // or (a failure) none.
    struct Entry {
        SettingKey key;
        std::string value;
    };
    [[nodiscard]] SettingsWrite writeSettings(std::span<const Entry> entries);

    // The failures of the reads and writes made through this object while it lives, for an
    // operation whose settings are read and saved by the handlers it runs (a transfer run, the
    // start-up, a command): it learns of them without each handler passing them up. Watches
    // may overlap; each hears every failure of its time.
    class Watch {
    public:
        explicit Watch(const Settings& settings);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        // Why the last failed read, and the last failed write, failed; empty when none did.
        const std::string& readFailure() const { return readFailure_; }
        const std::string& writeFailure() const { return writeFailure_; }
        bool anyFailed() const { return !readFailure_.empty() || !writeFailure_.empty(); }

    private:
        friend class Settings;
        const Settings& settings_;
        std::string readFailure_;
        std::string writeFailure_;
    };

private:
    SettingsWrite failWrite(std::string why);

    std::filesystem::path file_;
    mutable std::vector<Watch*> watches_;
    // The file as last read, used again while it keeps the identity it was read with (see
    // read): a command reads a dozen settings, and the file once.
    struct Read {
        BinaryFile::Identity identity;
        std::string text;  // as the file holds it, so that a write can tell it changes nothing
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
