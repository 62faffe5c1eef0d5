#pragma once
// Every section and key of the settings file, with the value a read gives when the key is
// missing, named once: the programs read and write a setting through these, never through a
// section or key spelled at the call.

#include <cstddef>
#include <string_view>

namespace qb {

struct SettingKey {
    std::string_view section;
    std::string_view key;
    std::string_view def = {};   // the value when the file, the section or the key is missing
    std::size_t capacity = 128;  // a read returns at most capacity - 1 characters
};

// A key of the section named after each Pilot user (the name users.dat gives the user).
struct PilotUserSettingKey {
    std::string_view key;
    std::string_view def;
    constexpr SettingKey of(std::string_view user) const { return {user, key, def}; }
};

namespace setting {

inline constexpr SettingKey kPilotDir{"Files", "Pilot"};
inline constexpr SettingKey kAolDir{"Files", "AOL"};
inline constexpr SettingKey kAolUser{"Files", "User Name"};
inline constexpr SettingKey kAutoTime{"Files", "Auto"};

inline constexpr SettingKey kMark{"Options", "Mark", "0"};
inline constexpr SettingKey kPilotUser{"Options", "User", "0"};
inline constexpr SettingKey kSendOnly{"Options", "Send Only", "0"};
inline constexpr SettingKey kReceiveOnly{"Options", "Receive Only", "0"};
inline constexpr SettingKey kPurgeInbox{"Options", "Purge Inbox", "0"};
inline constexpr SettingKey kDeleteSent{"Options", "Delete Sent", "0"};
inline constexpr SettingKey kMoveSent{"Options", "Move Sent", "0"};
inline constexpr SettingKey kLoadUnread{"Options", "Load Unread", "0"};
// Read back up to its first 999 characters.
inline constexpr SettingKey kSignature{"Options", "Signature", "", 1000};

inline constexpr SettingKey kLastFolder{"PFC", "Last Folder", "0"};

// Window places in twips.
inline constexpr SettingKey kMainWindowTop{"Main Window", "Top", "1095"};
inline constexpr SettingKey kMainWindowLeft{"Main Window", "Left", "150"};
inline constexpr SettingKey kViewerTop{"Viewer Window", "Top", "1710"};
inline constexpr SettingKey kViewerLeft{"Viewer Window", "Left", "2100"};
inline constexpr SettingKey kViewerHeight{"Viewer Window", "Height", "4800"};
inline constexpr SettingKey kViewerWidth{"Viewer Window", "Width", "8550"};

// The category numbers chosen on the main window, and whether the memo conduit was found
// configured in users.dat ("-1") or not ("0").
inline constexpr PilotUserSettingKey kInbox{"inbox", "0"};
inline constexpr PilotUserSettingKey kOutbox{"outbox", "0"};
inline constexpr PilotUserSettingKey kSentMail{"sentmail", "0"};
inline constexpr PilotUserSettingKey kHotSync{"HotSync", "0"};

}  // namespace setting

}  // namespace qb
