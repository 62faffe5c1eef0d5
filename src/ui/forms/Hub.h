#pragma once
// What the windows share: the settings, the program-wide values and the four windows. Every
// operation of the program takes a Hub& and works through its windows' controls.
//
// The windows handle by themselves everything that changes only controls and the settings
// state: page switching, the outline size toggle, the option check boxes and their
// exclusions, the list buttons, the outline pictures, the capacity warnings, the Setup
// dialog's check boxes, load, activation and close, the viewer's position, size and keys, the
// About window's modes and timer, opening the Setup dialog and the About window.
//
// The event tables (src/ui/) bind the rest to the operations:
//   Form1  Command3d11 click (START), Command3d14 click (Update), Outline1 click (folder),
//          Command3d10 click (subfolder messages), command3d1 click (add to transfer list),
//          Command3d9 / Command3d8 click (select unread / read), List11 and List13
//          double-click (show message), List1 click (render), List4 click (read OutBox memo),
//          Combo2 click (Pilot user), Combo1 / Combo3 / Combo4 click (store the category
//          index), Label26 click (memo conduit), Timer1 tick (schedule check), Timer2 tick
//          (schedule label, then stop the timer), onClose (closeMainWindow).
//   Form5  onPaint (fill the fields while SetupState is 1), Command3d1 / Command3d2 click
//          (file choices), Combo1 click (AOL user), Command3d3 click (OK), Command3d4 click
//          (Cancel).
// Those members are left unset here.

#include <set>
#include <string>

#include "platform/Host.h"
#include "platform/KeptFile.h"
#include "platform/SizeLimits.h"
#include "shell/settings/Settings.h"
#include "shell/settings/SettingsState.h"
#include "ui/forms/Form1.h"
#include "ui/forms/Form2.h"
#include "ui/forms/Form3.h"
#include "ui/forms/Form5.h"

namespace qb {

struct Hub {
    Hub(Host& host, Settings& settings);
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // Command3d12: back to the normal outline and the Pilot Settings page, the Setup dialog
    // shown not modal and topmost, START and Setup disabled until it closes.
    void openSetupDialog();
    // Image1 of the main window: the About window in About mode.
    void openAboutWindow();

    Host& host;
    Settings& settings;
    SettingsState state;
    bool SendingOutgoing = false;  // set while a transfer run hands outgoing mail to AOL
    int SetupState = 1;            // Setup dialog: 0 closed, 1 loaded, 2 filled
    std::string TitleLine;         // subject line of the last rendered message, CR LF
    // users.dat directory name of the user whose Memo Pad conduit was switched to "PC overwrites
    // Pilot", so that the undo reaches that user whichever user is current by then.
    std::string MemoConduitSwitchDir;
    // The category lists (form1's Combo1, Combo3, Combo4) whose stored choice could not be read
    // from the settings file when they were last selected: they hold a default, not the user's
    // choice, and a click must not store it over the choice.
    std::set<const ComboBox*> unreadCategoryChoices;
    // The bytes of the current user's memo file, kept between operations while the file
    // stays the one they were read from (a cache: reading through a const Hub keeps them too).
    mutable KeptFile memoFile{kMemoFileLimit};

    Form1 form1;  // main window
    Form5 form5;  // Setup dialog
    Form3 form3;  // viewer
    Form2 form2;  // About window
};

}  // namespace qb
