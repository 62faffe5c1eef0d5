/*
 * Works out, from a directory listing and the text of the settings, which memo database J-Pilot
 * uses and whether it can be worked on. The settings are parsed first and handed to the probe
 * along with the names; no file is opened here. A setting that is absent stays empty in the parsed
 * result, and the probe decides what that means.
 */
#include "pilot/format/JPilotDirectory.h"

#include <algorithm>
#include <cstdlib>

#include "pilot/format/PalmDatabase.h"

namespace qb::pilot {

namespace {

// The result is never empty: text without a number gives 0, as atoi does, so an empty setting
// means that no line gave it a value.
std::optional<long> numberOf(const std::string& value) {
    // J-Pilot reads its numbers with atoi: leading blanks, a sign, the digits, anything after.
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    return end == value.c_str() ? std::optional<long>(0) : std::optional<long>(n);
}

}  // namespace

JPilotSettings readJPilotSettings(std::string_view text) {
    JPilotSettings s;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) continue;
        const std::size_t blank = line.find(' ', start);
        // A name without a value is skipped and leaves an earlier setting as it was. The value is
        // everything after the first blank, so "user Jo Ann" gives "Jo Ann"; when a name is
        // repeated, the last line wins.
        if (blank == std::string_view::npos || blank + 1 >= line.size()) continue;
        const std::string_view name = line.substr(start, blank - start);
        const std::string value(line.substr(blank + 1));
        if (name == "user") s.user = value;
        if (name == "memo_version") s.memoVersion = numberOf(value);
        if (name == "memo32_mode") s.memo32Mode = numberOf(value);
        if (name == "char_set") s.charSet = numberOf(value);
    }
    return s;
}

std::optional<long> readJPilotPid(std::string_view text) {
    long pid = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        // Stopping after nine digits keeps pid at 999999999 or less, which fits even a 32-bit
        // long.
        if (c < '0' || c > '9' || digits == 9) break;
        pid = pid * 10 + (c - '0');
        ++digits;
    }
    if (digits == 0 || pid == 0) return std::nullopt;
    return pid;
}

bool isCp1252CharSet(long charSet) { return charSet == 0 || charSet == 8; }

JPilotDirectoryProbe probeJPilotDirectory(const std::vector<std::string>& names,
                                          const JPilotSettings& settings) {
    const auto listed = [&](std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const std::string memoPad = std::string(kMemoPadDatabase), memos = std::string(kMemosDatabase);
    JPilotDirectoryProbe probe;
    probe.hasSettings = listed(kJPilotSettingsFile);
    probe.hasNextId = listed(kJPilotNextIdFile);
    probe.hasPidFile = listed(kJPilotPidFile);

    long version = 0;
    if (probe.hasSettings) {
        version = settings.memoVersion.value_or(0);
        if (settings.memo32Mode.value_or(0) != 0) version = 2;
    } else if (!listed(memoPad + ".pdb") && listed(memos + ".pdb")) {
        // With neither database listed, version stays 0 and the problem reported below names
        // MemoDB.pdb.
        version = 1;
    }
    // Returning here leaves hasDatabase and hasChanges false, whatever the listing holds.
    if (version == 2) {
        probe.databaseName = "Memo32DB";
        probe.problem = "J-Pilot works on the memos of pedit32 (Memo32DB), which Quillbay does not read";
        return probe;
    }
    probe.databaseName = version == 1 ? memos : memoPad;
    probe.hasDatabase = listed(probe.databaseName + ".pdb");
    probe.hasChanges = listed(probe.databaseName + ".pc3");
    // A missing database is reported ahead of an unsuitable character set; settings without a
    // char_set raise no problem.
    if (!probe.hasDatabase)
        probe.problem = "there is no " + probe.databaseName + ".pdb" +
                        (probe.hasSettings ? " (the memo database J-Pilot's settings choose)" : "");
    else if (probe.hasSettings && settings.charSet && !isCp1252CharSet(*settings.charSet))
        probe.problem = "J-Pilot's character set " + std::to_string(*settings.charSet) +
                        " is not code page 1252, the one Quillbay writes";
    return probe;
}

}  // namespace qb::pilot
