#include "shell/Program.h"
#include "shell/settings/SettingEncodings.h"

namespace qb {

void Program::closeMainWindow() {
    Settings& settings = hub_.settings;
    Form1& main = hub_.form1;
    // The program is ending: a place or a choice that cannot be stored is lost without a
    // word, as the window has always closed (Settings counts the failure).
    const auto store = [&](std::string_view section, std::string_view key, const std::string& value) {
        (void)settings.writeSetting(section, key, value);
    };
    store("PFC", "Last Folder", encodeNumber(main.Outline1.listIndex()));
    store("Options", "User", encodePlainInteger(main.Combo2.listIndex()));
    store("Main Window", "Top", encodeNumber(main.top()));
    store("Main Window", "Left", encodeNumber(main.left()));
    // A window that was never opened is loaded and closed here, so the viewer writes the
    // position it has just read.
    hub_.form5.close();
    hub_.form2.close();
    hub_.form3.close();
    main.Frame1.setVisible(true);
}

}  // namespace qb
