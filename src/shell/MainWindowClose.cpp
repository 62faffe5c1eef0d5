#include "shell/Program.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"

namespace qb {

void Program::closeMainWindow() {
    Settings& settings = hub_.settings;
    Form1& main = hub_.form1;
    // The program is ending: a place or a choice that cannot be stored is lost without a
    // word, as the window has always closed (Settings counts the failure).
    const auto store = [&](const SettingKey& key, const std::string& value) {
        (void)settings.writeSetting(key, value);
    };
    store(setting::kLastFolder, encodeNumber(main.Outline1.listIndex()));
    store(setting::kPilotUser, encodePlainInteger(main.Combo2.listIndex()));
    store(setting::kMainWindowTop, encodeNumber(main.top()));
    store(setting::kMainWindowLeft, encodeNumber(main.left()));
    // A window that was never opened is loaded and closed here, so the viewer writes the
    // position it has just read.
    hub_.form5.close();
    hub_.form2.close();
    hub_.form3.close();
    main.Frame1.setVisible(true);
}

}  // namespace qb
