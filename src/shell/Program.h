#pragma once
// One running program: the windows and settings state (the hub), the operations over the
// mail store and the Memo Pad, the transfer run and the scheduler. The GUI, the CLI and the
// tests each make one with their own host and settings file; src/ui binds the windows'
// events to it.

#include "aolstore/PfcStore.h"
#include "shell/Scheduler.h"
#include "transfer/MailboxBrowser.h"
#include "transfer/TransferRun.h"
#include "ui/forms/Hub.h"

namespace qb {

class Program {
public:
    Program(Host& host, Settings& settings);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Hub& hub() { return hub_; }
    Host& host() { return hub_.host; }
    PfcStore& pfc() { return pfc_; }
    MailboxBrowser& browser() { return browser_; }
    TransferRun& transfer() { return transfer_; }
    Scheduler& scheduler() { return scheduler_; }

    // The splash, the settings file (the Setup dialog, modal, until one exists), the
    // settings state, the folder tree, the Pilot users, the HotSync check and the last
    // folder, and with Load Unread the unread messages on the transfer list. A failure on
    // the way opens the Setup dialog and starts again after its OK; a mail store that is not
    // there says so first. Leaving that dialog without OK ends the program (status 0).
    void startUp();

    // Every Pilot user's HotSync flag, then the folder stored under PFC/Last Folder and the
    // stored Pilot user selected again. Returns why the mail store could not be read for the
    // folder's messages, when it could not.
    StoreReadFailure checkHotSyncSetup();

    // The main window's close handling: the folder, the Pilot user and the window position
    // into the settings file, then the Setup dialog, the About window and the viewer closed
    // (each writes what it keeps), and the cover panel shown. Bound to the main window's
    // close; the program ends after it.
    void closeMainWindow();

private:
    // An AOL directory is set but the selected user's mail store is no file there.
    bool mailStoreMissing() const;

    Hub hub_;
    PfcStore pfc_;
    MailboxBrowser browser_;
    TransferRun transfer_;
    Scheduler scheduler_;
};

}  // namespace qb
