#include "pilot/MemoConduitSwitch.h"

#include <string>

#include "pilot/PilotFiles.h"
#include "pilot/format/MemoConduit.h"
#include "platform/SizeLimits.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

namespace {

// Writes the action byte of the directory's memo conduit entry, when users.dat has one. A
// users.dat that cannot be read or written is left as it is, the label having changed all
// the same: the Pilot Desktop keeps its setting.
void writeConduitAction(const Hub& hub, const std::string& directory, MemoConduitAction action) {
    const auto data = readUsersDat(hub);
    if (!data) return;
    const auto at = findMemoConduitAction(ByteView(*data), directory);
    if (!at) return;
    try {
        BinaryFile file(usersDatPath(hub), OpenMode::ReadWrite, ShareMode::Shared, kUsersFileLimit);
        const auto value = static_cast<std::uint8_t>(action);
        file.writeAt(*at, std::span<const std::uint8_t>(&value, 1));
    } catch (const FileError&) {
        // See above: nothing was written.
    }
}

void showLabel(Hub& hub, std::string_view caption, std::uint32_t back) {
    hub.form1.Label26.setCaption(std::string(caption));
    hub.form1.Label26.setColors(back, 0x000000);
}

}  // namespace

void toggleMemoConduit(Hub& hub) {
    Form1& form = hub.form1;
    if (parseNumber(hub.settings.readSetting(setting::kHotSync.of(form.Combo2.text()))) == 0) {
        hub.host.messageBox(std::string(kHotSyncSetupMessage));
        return;
    }
    if (!readUsersDat(hub)) return;
    const std::string directory = form.List5.text();
    if (form.Label26.caption() == kOverwriteCaption) {
        showLabel(hub, kSynchronizationCaption, kHotSyncGrey);
        hub.MemoConduitSwitchDir.clear();
        writeConduitAction(hub, directory, MemoConduitAction::Synchronize);
    } else {
        showLabel(hub, kOverwriteCaption, kOverwriteRed);
        hub.MemoConduitSwitchDir = directory;
        writeConduitAction(hub, directory, MemoConduitAction::DesktopOverwritesPilot);
    }
}

void restoreMemoConduit(Hub& hub) {
    if (hub.form1.Label26.caption() == kOverwriteCaption) {
        const std::string directory =
            hub.MemoConduitSwitchDir.empty() ? hub.form1.List5.text() : hub.MemoConduitSwitchDir;
        writeConduitAction(hub, directory, MemoConduitAction::Synchronize);
        hub.MemoConduitSwitchDir.clear();
    }
    showLabel(hub, kHotSyncCaption, kHotSyncGrey);
}

}  // namespace qb::pilot
