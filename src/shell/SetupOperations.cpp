#include "shell/SetupOperations.h"

#include <filesystem>
#include <utility>

#include "pilot/MemoCategories.h"
#include "pilot/PilotSide.h"
#include "pilot/PilotUsers.h"
#include "platform/Cp1252.h"
#include "shell/Program.h"
#include "shell/SettingsLoad.h"
#include "shell/TimeOfDay.h"
#include "transfer/AolScreenNames.h"

namespace qb {

namespace {

void fillFields(Hub& hub) {
    Form5& setup = hub.form5;
    const SettingsState& state = hub.state;
    setup.Text1.setText(state.PilotDir);
    setup.Text2.setText(state.AolDir);
    // Until the user has chosen in them, the file dialogs open on the directories set now.
    setup.CMDialog1.startIn(state.PilotDir);
    setup.CMDialog2.startIn(state.AolDir);
    setup.Text4.setText(state.SignatureText);
    setup.Check3d1.setValue(state.MarkOption);
    setup.Check3d2.setValue(state.DeleteSentOption);
    setup.Check3d3.setValue(state.PurgeInboxOption);
    setup.Check3d4.setValue(state.MoveSentOption);
    // The directions as they are set on the main window now, not as stored.
    setup.Check3d7.setValue(hub.form1.Check3d2.value());
    setup.Check3d5.setValue(hub.form1.Check3d3.value());
    setup.Check3d6.setValue(loadUnreadSet(hub.settings) ? 1 : 0);
    if (!setup.Text2.text().empty()) {
        setup.Combo1.clear();
        for (std::string& name : aolScreenNames(state.AolDir)) setup.Combo1.addItem(std::move(name));
        setup.Combo1.setListIndex(0);
        const std::string stored = toLowerCp1252(state.AolUser);
        for (std::size_t i = 0; i < setup.Combo1.count(); ++i) {
            if (setup.Combo1.item(i) == stored) {
                setup.Combo1.setListIndex(static_cast<int>(i));
                break;
            }
        }
    }
    setup.Text3.setText(state.AutoTime);
    hub.SetupState = 2;
}

}  // namespace

void fillSetupFields(Hub& hub) {
    if (hub.SetupState != 1) return;
    try {
        fillFields(hub);
    } catch (const std::filesystem::filesystem_error&) {
        // An AOL directory that fails while it is listed: the fields filled so far stay; the
        // next paint tries again.
    }
}

void choosePilotDirectory(Hub& hub) {
    const auto chosen = hub.form5.CMDialog1.show(hub.host);
    if (!chosen) return;
    hub.form5.Text1.setText(directoryOfChosenFile(*chosen));
}

void chooseAolUser(Program& program) {
    Hub& hub = program.hub();
    // Filling the list selects entries from code; that is no choice of the user.
    if (hub.SetupState == 1) return;
    program.browser().chooseAolUser();
}

void confirmSetup(Program& program) {
    Hub& hub = program.hub();
    Form1& main = hub.form1;
    // A time the schedule could never reach is refused as quillbay-cli config set refuses it,
    // before anything is saved: the dialog stays open for it to be mended.
    const std::string& time = hub.form5.Text3.text();
    if (!time.empty() && !parseTimeOfDay(time)) {
        hub.host.advise(
            "Type the time of the daily transfer in the Automatic Transfer box as 14:30 or 2:30 PM, or leave "
            "the "
            "box empty for none; then press OK.");
        hub.host.messageBox("\"" + time + "\" is no time of day: nothing was saved.");
        return;
    }
    if (const SettingsWrite saved = saveSetupSettings(hub); !saved) {
        // The choices were not stored: the dialog stays open with them, to be saved again with
        // OK or given up with Cancel, rather than close as if they had been.
        hub.host.explain(saved.failure());
        hub.host.messageBox("The settings could not be saved in " + hub.settings.file().string() +
                            ".\nCheck that the disk has room and that the file may be written, then press OK "
                            "again.");
        return;
    }
    hub.form5.confirmed = true;
    if (!main.enabled()) {
        // Opened by the start-up, which now starts again.
        hub.form5.close();
        hub.form2.Timer1.setEnabled(true);
        return;
    }
    hub.host.doEvents();
    loadSettings(hub);
    hub.host.doEvents();
    const pilot::CategorySelection kept(hub);
    pilot::pilotSide(hub).loadUsers(hub);
    kept.restore(hub);
    hub.host.doEvents();
    program.checkHotSyncSetup();
    hub.host.doEvents();
    hub.form5.close();
}

}  // namespace qb
