#pragma once
// The settings file into the settings state and the main window, and the Setup dialog back
// into the file.

#include <string>
#include <string_view>

#include "shell/settings/Settings.h"

namespace qb {

struct Hub;

// True for a directory as the Windows program stores it (C:\AOL30\, \\server\share\,
// anything with a backslash): copied settings that name no directory here.
bool isWindowsStyleDirectory(std::string_view directory);

// A directory as the settings file holds it, as the program uses it: a relative one taken
// from the settings file's folder, and ending with a separator. Empty and Windows-style
// values stay as they are, for the caller to report.
std::string loadedDirectory(const Settings& settings, std::string_view stored);

// Options/Load Unread: put the current folder's unread messages on the transfer list at
// start-up.
bool loadUnreadSet(const Settings& settings);

// Files and Options into the settings state (the directories as loadedDirectory makes them); Send Only and
// Receive Only into the main window's check boxes (their exclusion leaves only Receive Only when both are
// stored as 1); the SentMail list enabled with Move Sent; the schedule text in the status label. A number
// that does not fit 16 bits stops the load there: what was read before it stays, the rest
// keeps its earlier value. Returns why the settings file that is there could not be read (the
// values read then are the defaults), or nothing when it was read.
std::string loadSettings(Hub& hub);

// The Setup dialog's fields, the main window's Pilot user and folder indexes into the file, in
// one replacement of it: every key is stored, or none (the result says why).
SettingsWrite saveSetupSettings(Hub& hub);

}  // namespace qb
