#pragma once
// A J-Pilot directory for the sample installation: the copy of a hand-held's Memo Pad database
// after a sync (categories InBox, OutBox and SentMail among the hand-held's own, older memos,
// letters waiting in the OutBox), the changes made in J-Pilot since (a letter written on the
// desktop, one memo edited, one deleted), J-Pilot's next_id and its settings.

#include <filesystem>
#include <string>

namespace qb::samples {

struct JPilotSampleFiles {
    std::string database;  // MemoDB.pdb
    std::string changes;   // MemoDB.pc3
    std::string nextId;    // next_id
    std::string settings;  // jpilot.rc
};

inline constexpr const char* kSampleJPilotUser = "Jenny Hale";

JPilotSampleFiles sampleJPilotFiles();
// Writes the four files into dir, which must exist.
void writeSampleJPilotDirectory(const std::filesystem::path& dir);

}  // namespace qb::samples
