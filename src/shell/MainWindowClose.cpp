#include "shell/Program.h"
#include "shell/settings/SettingEncodings.h"

namespace qb {

void Program::closeMainWindow() {
    Settings& settings = hub_.settings;
    Form1& main = hub_.form1;
    settings.writeSetting("PFC", "Last Folder", encodeNumber(main.Outline1.listIndex()));
    settings.writeSetting("Options", "User", encodePlainInteger(main.Combo2.listIndex()));
    settings.writeSetting("Main Window", "Top", encodeNumber(main.top()));
    settings.writeSetting("Main Window", "Left", encodeNumber(main.left()));
    // A window that was never opened is loaded and closed here, so the viewer writes the
    // position it has just read.
    hub_.form5.close();
    hub_.form2.close();
    hub_.form3.close();
    main.Frame1.setVisible(true);
}

}  // namespace qb
