/*
 * Ties the Setup dialog's events to their operations; the handlers hold references into the
 * program, so they are valid only while it lives.
 */
#include "shell/Program.h"
#include "shell/SetupOperations.h"
#include "ui/EventTables.h"

namespace qb {

void bindSetupDialogEvents(Program& program) {
    Hub& hub = program.hub();
    Form5& setup = hub.form5;
    // Runs at each paint, not just when the dialog opens.
    setup.onPaint = [&hub] { fillSetupFields(hub); };
    setup.Command3d1.onClick = [&hub] { choosePilotDirectory(hub); };
    setup.Command3d2.onClick = [&program] { program.browser().findAolUsers(); };
    setup.Combo1.onClick = [&program] { chooseAolUser(program); };
    setup.Command3d3.onClick = [&program] { confirmSetup(program); };
    setup.Command3d4.onClick = [&setup] { setup.close(); };
}

}  // namespace qb
