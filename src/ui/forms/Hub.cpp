/*
 * Builds the windows over shared settings and state, and binds the main window's controls that
 * open the Setup dialog and the About window.
 */
#include "ui/forms/Hub.h"

namespace qb {

Hub::Hub(Host& h, Settings& s)
    : host(h), settings(s), form1(h, s, state), form5(h, form1, SetupState), form3(h, s), form2(h, s) {
    form1.Command3d12.onClick = [this] { openSetupDialog(); };
    form1.Image1.onClick = [this] { openAboutWindow(); };
}

void Hub::openSetupDialog() {
    // The toggle works both ways, so only a grown outline is toggled.
    if (form1.outlineGrown()) form1.toggleOutlineSize();
    form1.showPilotSettingsPage();
    form5.show();
    host.makeTopmost(form5.name());
    form1.Command3d11.setEnabled(false);
    form1.Command3d12.setEnabled(false);
}

void Hub::openAboutWindow() { form2.showAbout(form1, form1.Timer1); }

}  // namespace qb
