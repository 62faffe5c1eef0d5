#pragma once
// The operations of the Setup dialog's own events beyond its check boxes: filling the fields when it
// first paints, choosing the Pilot Desktop directory and the AOL user, OK and Cancel.

#include <string>
#include <string_view>

namespace qb {

struct Hub;
class Program;

// At the first paint of an opening (SetupState 1): the fields from the settings state and
// the main window's direction check boxes, the AOL screen names with the stored one
// selected; then SetupState 2.
void fillSetupFields(Hub& hub);

// The Pilot file dialog: Text1 = the chosen file's directory, lower case, with its
// separator. Cancelling changes nothing.
void choosePilotDirectory(Hub& hub);

// Combo1's click, once the fields are filled: the chosen screen name's folders in the main
// window at once.
void chooseAolUser(Program& program);

// OK: the settings file written; from the start-up (main window disabled) the dialog closes
// and the splash's close timer starts; from the main window the settings, the Pilot users
// (keeping the category choices) and the HotSync check are loaded again first.
void confirmSetup(Program& program);

}  // namespace qb
