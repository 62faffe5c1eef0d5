#pragma once
// The program-wide copies of the settings, filled by loadSettings.

#include <cstdint>
#include <string>

namespace qb {

struct SettingsState {
    std::string PilotDir;               // Files/Pilot: Pilot Desktop directory, ends with a separator
    std::string AolDir;                 // Files/AOL: AOL directory, ends with a separator
    std::string AolUser;                // Files/User Name: screen name whose mail store is used
    std::string AutoTime;               // Files/Auto: time of the daily transfer, "" for none
    std::int16_t MarkOption = 0;        // Options/Mark: mark transferred messages read
    std::int16_t PilotUserIndex = 0;    // Options/User: selected Pilot user
    std::int16_t DeleteSentOption = 0;  // Options/Delete Sent
    std::int16_t PurgeInboxOption = 0;  // Options/Purge Inbox
    std::int16_t MoveSentOption = 0;    // Options/Move Sent
    std::string SignatureText;          // Options/Signature, CR LF line breaks
};

}  // namespace qb
