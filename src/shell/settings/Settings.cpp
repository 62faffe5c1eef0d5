#include "shell/settings/Settings.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/BinaryFile.h"
#include "platform/DirectoryLock.h"
#include "platform/FileSystem.h"
#include "platform/SizeLimits.h"
#include "shell/settings/IniFile.h"

namespace qb {

namespace fs = std::filesystem;

std::string settingsFileName(std::string_view programDir, std::string_view baseName, char separator) {
    std::string path(programDir);
    if (path.empty() || path.back() != separator) path += separator;
    path += baseName;
    path += ".ini";
    return path;
}

fs::path settingsPathFor(const fs::path& programDir, bool programDirWritable, const char* xdgConfigHome,
                         const char* home) {
    // Both programs share one file, named after the GUI program.
    fs::path besideProgram = settingsFileName(programDir.string(), "quillbay");
    if (programDirWritable) return besideProgram;
    fs::path config;
    if (xdgConfigHome && *xdgConfigHome) {
        config = xdgConfigHome;
    } else if (home && *home) {
        config = fs::path(home) / ".config";
    } else {
        return besideProgram;
    }
    return config / "quillbay" / "quillbay.ini";
}

fs::path defaultSettingsPath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path dir = ec ? fs::current_path() : exe.parent_path();
    return settingsPathFor(dir, isDirectoryWritable(dir), std::getenv("XDG_CONFIG_HOME"),
                           std::getenv("HOME"));
}

namespace {

// How long before a read a file's last change must lie for the read to be used again.
constexpr std::int64_t kSettledNs = 2'000'000'000;

// The file's bytes, or nothing when it is missing or cannot be read whole (a directory, no
// access, a read error part way: a file read in part must not be written back as the whole).
// failure, when given, says why a file that is there could not be read.
std::optional<std::string> readWholeFile(const fs::path& path, std::string* failure = nullptr) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    try {
        if (!fs::is_regular_file(path, ec))
            throw FileError(FileErrorKind::BadName, path.string(), std::nullopt,
                            path.string() + " is no file");
        const BinaryFile in(path, OpenMode::Read, ShareMode::Shared, kSettingsFileLimit);
        const std::vector<std::uint8_t> bytes = in.readBytes(0, static_cast<std::size_t>(in.length()));
        // Notepad's "Unicode": every value would read as missing, and a rewrite would mix
        // encodings. It is refused as unreadable, with what to do about it.
        if (bytes.size() >= 2 &&
            ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
            if (failure) *failure = "it is UTF-16 text; save it as ANSI or UTF-8";
            return std::nullopt;
        }
        return std::string(bytes.begin(), bytes.end());
    } catch (const FileError& e) {
        if (failure) *failure = e.what();
        return std::nullopt;
    }
}

}  // namespace

Settings::Watch::Watch(const Settings& settings) : settings_(settings) { settings_.watches_.push_back(this); }

Settings::Watch::~Watch() { std::erase(settings_.watches_, this); }

bool Settings::exists() const {
    std::error_code ec;
    return fs::is_regular_file(file_, ec);
}

SettingRead Settings::read(std::string_view section, std::string_view key, std::string_view def,
                           std::size_t capacity) const {
    SettingRead read{std::string(def), {}};
    if (const IniFile* ini = currentFile()) {
        if (auto found = ini->get(section, key)) read.value = std::move(*found);
    } else if (!lastFailure_.empty()) {
        read.failure = "cannot read the settings file " + file_.string() + ": " + lastFailure_;
        for (Watch* watch : watches_) watch->readFailure_ = read.failure;
    }
    if (capacity > 0 && read.value.size() > capacity - 1) read.value.resize(capacity - 1);
    return read;
}

const IniFile* Settings::currentFile() const {
    // The file read before stands while it keeps its device, inode, size and times, and was
    // changed more than two seconds before it was read: two changes within one tick of a file
    // system's clock could leave all of them as they were.
    const auto identity = BinaryFile::identityOf(file_);
    if (lastRead_ && lastRead_->settled && identity && lastRead_->identity == *identity)
        return &lastRead_->ini;
    lastRead_.reset();
    lastFailure_.clear();
    const auto text = readWholeFile(file_, &lastFailure_);
    if (!text) return nullptr;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const auto after = BinaryFile::identityOf(file_);
    const bool settled = identity && after && *after == *identity && now - identity->modifiedNs > kSettledNs;
    IniFile ini = IniFile::parse(*text);
    lastRead_ = Read{identity.value_or(BinaryFile::Identity{}), *text, std::move(ini), settled};
    return &lastRead_->ini;
}

namespace {

// The settings file's directory locked for one read, change and rewrite. Another writer holds
// it only for as long; after two seconds the write gives up rather than hang.
std::optional<DirectoryLock> lockForWriting(const fs::path& dir) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (true) {
        if (auto lock = DirectoryLock::tryLock(dir)) return lock;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

SettingsWrite Settings::failWrite(std::string why) {
    lastRead_.reset();
    for (Watch* watch : watches_) watch->writeFailure_ = why;
    return SettingsWrite::failed(std::move(why));
}

SettingsWrite Settings::writeSetting(std::string_view section, std::string_view key, std::string_view value) {
    const Entry entry{{section, key}, std::string(value)};
    return writeSettings({&entry, 1});
}

SettingsWrite Settings::writeSettings(std::span<const Entry> entries) {
    try {
        // A settings file that is a link to one kept elsewhere stays a link: the file it names
        // is the one replaced.
        const fs::path target = linkTarget(file_);
        std::error_code ec;
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        const auto lock = lockForWriting(target.parent_path());
        if (!lock)
            return failWrite("the settings file " + file_.string() + " is being written by another program");
        // The file as it is now, under the lock: the last read while it still stands for it.
        const IniFile* current = currentFile();
        // A file that is there but cannot be read is not replaced by one that holds this key alone.
        if (!current && fs::exists(file_, ec))
            return failWrite("cannot read the settings file " + file_.string() +
                             (lastFailure_.empty() ? "" : ": " + lastFailure_));
        IniFile ini = current ? *current : IniFile::parse("");
        for (const Entry& e : entries) ini.set(e.key.section, e.key.key, e.value);
        const std::string text = ini.serialize();
        // Nothing to write: the file already says this, and rewriting and flushing it again
        // would only cost time (the transfer run stores the same selections many times). The
        // last read stands for the file still.
        if (current && text == lastRead_->text) return {};
        lastRead_.reset();
        replaceAtomically(target, [&](BinaryFile& out) { out.writeAt(0, text); });
        return {};
    } catch (const FileError& e) {
        return failWrite(e.what());
    } catch (const fs::filesystem_error& e) {
        return failWrite(e.what());
    }
}

}  // namespace qb
