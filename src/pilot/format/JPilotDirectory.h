#pragma once
// What a J-Pilot directory (~/.jpilot) holds, found from its listing and its settings file
// jpilot.rc, before any database is opened. J-Pilot keeps one memo database of the three memo
// applications it knows, chosen by its memo_version setting (0 the Memo Pad's MemoDB, 1 the
// Memos application's MemosDB-PMem, 2 the Memo32DB of pedit32), and beside it the .pc3 file
// of the same name. J-Pilot opens these names exactly, so they are matched exactly: changes
// written under another spelling would never reach the hand-held.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb::pilot {

inline constexpr std::string_view kJPilotSettingsFile = "jpilot.rc";
inline constexpr std::string_view kJPilotNextIdFile = "next_id";
// J-Pilot holds a lock on this file while it syncs.
inline constexpr std::string_view kJPilotSyncLockFile = "sync_pid";
// The desktop program writes its process id here while it runs and removes the file when it
// ends; one whose process is gone is left by a J-Pilot that died.
inline constexpr std::string_view kJPilotPidFile = "jpilot.pid";

// The process id of jpilot.pid: the decimal number at its start; nothing when there is none.
std::optional<long> readJPilotPid(std::string_view text);

// The settings of jpilot.rc that say where the memos are and how their text is encoded. The
// file holds one "name value" line per setting.
struct JPilotSettings {
    std::optional<std::string> user;  // the hand-held's user name, as the last sync stored it
    std::optional<long> memoVersion;
    std::optional<long> memo32Mode;  // older versions' switch to Memo32DB
    std::optional<long> charSet;     // index into J-Pilot's list of character sets
};

JPilotSettings readJPilotSettings(std::string_view text);

// J-Pilot's character sets whose hand-held text is code page 1252: "Latin1 / No conversion"
// (0) and "UTF: Latin 1, Western Europe (CP1252)" (8, its default).
bool isCp1252CharSet(long charSet);

struct JPilotDirectoryProbe {
    std::string databaseName;  // "MemoDB" or "MemosDB-PMem": the one J-Pilot works on
    bool hasDatabase = false;  // databaseName + ".pdb" is listed
    bool hasChanges = false;   // databaseName + ".pc3" is listed
    bool hasNextId = false;
    bool hasSettings = false;
    bool hasPidFile = false;  // J-Pilot runs, or died (whether its process lives is the caller's)
    // Why the directory cannot be used as a Pilot side, or empty: no memo database, the memo
    // database of pedit32, a character set other than code page 1252.
    std::string problem;

    bool usable() const { return problem.empty(); }
};

// The directory's memo database as J-Pilot chooses it: by memo_version (memo32_mode set counts
// as 2) when the settings are there; without them the one memo database listed, MemoDB when
// both are. names are the directory's entries.
JPilotDirectoryProbe probeJPilotDirectory(const std::vector<std::string>& names,
                                          const JPilotSettings& settings);

}  // namespace qb::pilot
