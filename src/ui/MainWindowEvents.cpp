#include <functional>
#include <string_view>
#include <utility>

#include "pilot/MemoCategories.h"
#include "pilot/MemoConduitSwitch.h"
#include "pilot/MemoIndex.h"
#include "pilot/PilotSide.h"
#include "shell/Program.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"
#include "transfer/RunFiles.h"
#include "ui/EventTables.h"

namespace qb {

namespace {

// A category list's choice is kept per Pilot user, in the section named after the user.
void storeCategoryIndexOn(Hub& hub, ComboBox& list, const PilotUserSettingKey& key) {
    list.onClick = [&hub, &list, &key] {
        const std::string user = hub.form1.Combo2.text();
        // With no Pilot user there is no section to keep the choice in.
        if (user.empty()) return;
        // The stored choice could not be read when the list was filled: the default the list
        // fell back to must not replace it in the file.
        if (hub.unreadCategoryChoices.contains(&list)) return;
        // Not told at the click; a transfer run, which stores its selections this way too,
        // hears of a failure through its Watch of the settings and reports the file as not saved.
        (void)hub.settings.writeSetting(key.of(user), encodeNumber(list.listIndex()));
    };
}

constexpr int kEnterKey = 13;

void openOnEnter(ListBox& list, std::function<void()> open) {
    list.onKeyDown = [own = std::move(list.onKeyDown), open = std::move(open), &list](int keyCode) {
        if (keyCode == kEnterKey && list.listIndex() >= 0) {
            open();
        } else if (own) {
            own(keyCode);
        }
    };
}

}  // namespace

void bindMainWindowEvents(Program& program) {
    Hub& hub = program.hub();
    Form1& main = hub.form1;
    PfcStore& pfc = program.pfc();
    MailboxBrowser& browser = program.browser();
    TransferRun& transfer = program.transfer();

    // The operations of one event read the mail store once between them (see EventFiles).
    const auto oneLook = [&pfc](std::function<void()> operations) {
        return [&pfc, operations = std::move(operations)] {
            const EventFiles files(pfc);
            operations();
        };
    };
    main.Command3d11.onClick = [&transfer] { transfer.runTransfer(); };
    main.Command3d14.onClick = oneLook([&browser] { (void)browser.refreshMailbox(); });
    main.Outline1.onClick = oneLook([&browser] { browser.selectFolder(); });
    main.Command3d10.onClick = oneLook([&browser] { browser.toggleSubfolderMessages(); });
    main.command3d1.onClick = [&browser] { browser.addToTransferList(); };
    // The windows show what they could read.
    main.Command3d9.onClick = [&pfc] { (void)pfc.selectByReadState(ReadState::Unread); };
    main.Command3d8.onClick = [&pfc] { (void)pfc.selectByReadState(ReadState::Read); };
    main.List11.onDoubleClick = [&pfc] { pfc.showMessage(MessageList::List11); };
    main.List13.onDoubleClick = [&pfc] { pfc.showMessage(MessageList::List13); };
    // Enter on a message list opens its current message, as a double-click does; the
    // transfer list keeps its own keys (Delete).
    openOnEnter(main.List11, [&pfc] { pfc.showMessage(MessageList::List11); });
    openOnEnter(main.List13, [&pfc] { pfc.showMessage(MessageList::List13); });
    // The collected listing line chosen: its message, at the same place of the render queue.
    main.List1.onClick = [&pfc, &main] {
        const int index = main.List1.listIndex();
        if (index < 0 || index >= static_cast<int>(main.List9.count())) return;
        main.List9.setListIndex(index);
        pfc.renderMessage();
    };
    main.List4.onClick = [&hub] { pilot::pilotSide(hub).readOutboxMemo(hub); };
    main.Combo2.onClick = [&hub] { pilot::selectPilotUser(hub); };
    storeCategoryIndexOn(hub, main.Combo1, setting::kInbox);
    storeCategoryIndexOn(hub, main.Combo3, setting::kOutbox);
    storeCategoryIndexOn(hub, main.Combo4, setting::kSentMail);
    main.Label26.onClick = [&hub] { pilot::toggleMemoConduit(hub); };
    // The switch is pressed while the Memo Pad conduit is set to overwrite the Pilot.
    main.Label26.accessibleOn = [&main] { return main.Label26.caption() == pilot::kOverwriteCaption; };

    // The About window stops the schedule check while it is open; it comes back when the
    // window closes, unless a transfer run (which restarts it at its end) is working.
    main.Image1.onClick = [&hub, &transfer] {
        hub.openAboutWindow();
        if (!transfer.running()) hub.form1.Timer1.setEnabled(true);
    };

    Scheduler& scheduler = program.scheduler();
    main.Timer1.onTick = [&scheduler] { scheduler.checkSchedule(); };
    main.Timer2.onTick = [&hub] {
        showScheduleLabel(hub);
        hub.form1.Timer2.setEnabled(false);
    };
    main.onClose = [&program] { program.closeMainWindow(); };
}

}  // namespace qb
