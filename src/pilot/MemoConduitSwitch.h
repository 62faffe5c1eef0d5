#pragma once
// The HotSync label (Label26): switching the current user's Memo Pad conduit between
// "Synchronization" and "PC overwrites Pilot" in users.dat, and undoing the switch.

#include <cstdint>
#include <string_view>

namespace qb {
struct Hub;
}

namespace qb::pilot {

inline constexpr std::string_view kHotSyncCaption = "HotSync";
inline constexpr std::string_view kSynchronizationCaption = "Synchronization";
inline constexpr std::string_view kOverwriteCaption = "PC overwrites Pilot";
inline constexpr std::uint32_t kHotSyncGrey = 0xC0C0C0;
inline constexpr std::uint32_t kOverwriteRed = 0xFF8080;
inline constexpr std::string_view kHotSyncSetupMessage =
    "To use the Memopad HotSync options, you must set it one time manually with the PilotDesktop. Start the "
    "Pilot Desktop, go to the HotSync menu, choose Custom and set the memopad on Desktop overwrites Pilot as "
    "default.";

// Label26's click.
void toggleMemoConduit(Hub& hub);

// First step of selectPilotUser: when the label shows "PC overwrites Pilot", the user for whom
// the switch was made gets the action byte 0 back; the label shows "HotSync" on grey.
void restoreMemoConduit(Hub& hub);

}  // namespace qb::pilot
