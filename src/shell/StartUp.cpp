#include <filesystem>
#include <system_error>

#include "pilot/PilotSide.h"
#include "pilot/PilotUsers.h"
#include "shell/Program.h"
#include "shell/SettingsLoad.h"

namespace qb {

namespace {

// The start-up cannot go on: no settings file, or an operation failed on the way.
struct StartUpFailed {};

}  // namespace

bool Program::mailStoreMissing() const {
    if (hub_.state.AolDir.empty()) return false;
    // No AOL user, a user whose file is gone, or a directory that is not there: nothing that
    // closing AOL would mend, so the user is sent to the Setup dialog instead of away.
    std::error_code error;
    return !std::filesystem::is_regular_file(pfc_.pfcPath(), error);
}

void Program::startUp() {
    Form1& main = hub_.form1;
    // Each failure shows the Setup dialog and starts again from the splash, until the whole
    // sequence runs through or the user leaves the dialog without OK.
    while (true) {
        hub_.form2.showSplash();
        hub_.SendingOutgoing = false;
        try {
            // The first use of the main window loads it; its load shows it.
            main.showPilotSettingsPage();
            if (!hub_.settings.exists()) throw StartUpFailed{};
            main.show();
            // A file that is there but cannot be read (no access, saved as UTF-16) would start the
            // program on the defaults, as if nothing were set up: it stops and says why instead.
            if (const std::string unread = loadSettings(hub_); !unread.empty()) {
                host().setMousePointer(MousePointer::Default);
                host().explain(unread);
                host().messageBox("Quillbay " + unread +
                                  ".\nIt stops rather than start without its settings.");
                endProgram(host(), 1);
            }
            if (mailStoreMissing()) {
                (void)pfc_.probe();
                pfc_.reportTrouble();
                throw StartUpFailed{};
            }
            // Without an AOL directory this only empties the views and shows the stored options.
            browser_.fillFolderTree();
            pilot::pilotSide(hub_).loadUsers(hub_);
            checkHotSyncSetup();
            if (!hub_.state.AolDir.empty() && loadUnreadSet(hub_.settings)) {
                // START, not the start-up, runs a transfer: the list shows what could be read.
                (void)pfc_.selectByReadState(ReadState::Unread);
                browser_.addToTransferList();
                main.List11.setAllSelected(false);
                if (!main.List13.empty()) main.List13.setTopIndex(0);
                main.List11.setTopIndex(0);
            }
            host().setMousePointer(MousePointer::Default);
            return;
        } catch (const StartUpFailed&) {
        } catch (const FileError&) {
            // A file or format error that the operation did not handle itself.
        } catch (const std::filesystem::filesystem_error&) {
            // A directory that failed while it was listed.
        }
        host().setMousePointer(MousePointer::Default);
        hub_.form5.show(true);
        // Cancel or the close box: the user chose to set nothing up now. Offering the dialog
        // again would leave no way out; the settings file stays as it was.
        if (!hub_.form5.confirmed) endProgram(host(), 0);
    }
}

}  // namespace qb
