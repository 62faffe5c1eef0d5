#pragma once
// J-Pilot's data directory as the Pilot side: one user (the hand-held J-Pilot syncs), the memos
// of its copy of the hand-held's memo database joined with the changes made on the desktop
// since the last sync, as J-Pilot itself shows them.
//
// The database is only read: J-Pilot's next sync rewrites it. Every change is written into the
// change file (.pc3) as J-Pilot records it, a new memo as a desktop record with an id from
// J-Pilot's next_id, a memo marked sent as a deletion or a change of category. The change file
// is replaced whole, in one rename, with the bytes J-Pilot's own appends and rewrites would have
// left; next_id is replaced first, so that an id J-Pilot hands out later is never one of ours.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pilot/PilotSide.h"
#include "pilot/format/JPilotChanges.h"
#include "pilot/format/JPilotDirectory.h"
#include "pilot/format/JPilotMemos.h"
#include "pilot/format/PalmDatabase.h"

namespace qb::pilot {

// The files of a J-Pilot directory as they are now, read whole.
struct JPilotStore {
    std::filesystem::path dir;
    JPilotSettings settings;
    JPilotDirectoryProbe probe;
    std::filesystem::path databasePath, changesPath, nextIdPath;
    PalmDatabase database;
    std::string changesBytes;  // "" when there is no change file yet
    Pc3File changes;
    std::uint32_t lastIdHandedOut = 0;
    JPilotMemoList list;
};

// What the directory holds and which memo database J-Pilot works on; no database is read.
JPilotStore probeJPilotStore(const std::filesystem::path& dir);
// The store read. Throws FileError (PilotFormatError for a damaged database or change file, a
// change file whose last record is cut short among them) naming the file and the cause, and
// when the directory cannot be used (probe.problem).
JPilotStore readJPilotStore(const std::filesystem::path& dir);

// The category names of the database, category k at k - 1, up to the last one named (an unused
// slot before it keeps its place, with no name).
std::vector<std::string> categoryNamesOf(const JPilotStore& store);

// The user name J-Pilot's settings hold, or "J-Pilot" without one.
std::string jpilotUserName(const JPilotStore& store);

// The key of a memo of the list: the category as two digits, then "-D" and the unique id for a
// record of the database, "-C" and the id for one of the change file ("04-D13107202").
std::string jpilotMemoKey(const JPilotMemo& memo);
// True for text of that form.
bool isJPilotMemoKey(std::string_view key);

class JPilotSide final : public PilotSide {
public:
    PilotKind kind() const override { return PilotKind::JPilot; }
    void loadUsers(Hub& hub) const override;
    std::optional<std::filesystem::path> memoFilePath(const Hub& hub) const override;
    FileError noMemoFileNamed(const Hub& hub) const override;
    std::optional<std::string> busyWith(const Hub& hub) const override;
    std::vector<PilotMemo> memos(const Hub& hub) const override;
    std::unique_ptr<MemoReading> readMemos(const Hub& hub) const override;
    void readOutboxMemo(Hub& hub) const override;
    std::size_t markOutboxMemosSent(Hub& hub, const std::vector<std::string>& keys,
                                    int sentMail) const override;
    void purgeCategory(Hub& hub, int category, const std::vector<std::string>& index) const override;
    void checkWritable(const Hub& hub) const override;
    void checkReadable(const Hub& hub) const override;
    std::unique_ptr<NewMemos> newMemos(Hub& hub, std::uint8_t category) const override;
};

}  // namespace qb::pilot
