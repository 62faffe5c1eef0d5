#include "transfer/MailboxBrowser.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "aolstore/PfcStore.h"
#include "aolstore/format/MessageKey.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"
#include "transfer/AolScreenNames.h"
#include "ui/forms/Hub.h"

namespace qb {

namespace {

// The tab stops of the two message lists, in dialog units: date, recipient, subject.
const std::vector<int> kMessageListTabStops{40, 120};

void setCount(Label& label, std::size_t count) { label.setCaption(std::to_string(count)); }

}  // namespace

bool MailboxBrowser::aolConfigured() const { return !hub_.state.AolDir.empty(); }

StoreReadFailure MailboxBrowser::fillFolderTree() {
    Form1& f = hub_.form1;
    // Without an AOL directory there is no mail store to hold open: the views are emptied
    // and stay empty, as at start-up. A store held by another program ends the program after
    // its message; one that may only be read is listed after its message; one that is not
    // there, or cannot be opened, leaves the views empty.
    bool listable = aolConfigured();
    StoreReadFailure failure;
    if (listable && !pfc_.probe()) {
        if (pfc_.trouble() != StoreTrouble::ReadOnly) failure = pfc_.probeFailure();
        pfc_.reportTrouble();
        listable = pfc_.trouble() == StoreTrouble::ReadOnly;
    }
    hub_.host.setMousePointer(MousePointer::Hourglass);
    for (ListBox* list :
         {&f.List9, &f.List2, &f.List1, &f.List10, &f.List11, &f.List12, &f.List13, &f.List14})
        list->clear();
    f.Outline1.clear();
    setCount(f.Label9, 0);
    f.showTransferCount();

    // Each box reads its value only when its turn comes: a box's click can change the next
    // value (Delete sent mail clears Move sent mail).
    f.Check3d5.setValue(hub_.state.MarkOption);
    f.Check3d6.setValue(hub_.state.DeleteSentOption);
    f.Check3d7.setValue(hub_.state.PurgeInboxOption);
    f.Check3d4.setValue(hub_.state.MoveSentOption);

    if (hub_.SetupState != 2) {
        f.List11.setTabStops(kMessageListTabStops);
        f.List13.setTabStops(kMessageListTabStops);
    }

    pfc::FolderTree tree;
    if (!listable) {
        hub_.host.setMousePointer(MousePointer::Default);
        return failure;
    }
    try {
        pfc_.loadIndex();
        tree = pfc_.readFolderTree();
    } catch (const FileError& e) {
        // The file went away or failed between the probe and the scan.
        hub_.host.setMousePointer(MousePointer::Default);
        pfc_.reportReadFailure(e);
        return e.what();
    }
    if (const auto& damage = pfc_.indexDamage() ? pfc_.indexDamage() : tree.damage)
        pfc_.reportDamage(*damage);
    // A damaged store shows the folders read before the damage.
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        f.Outline1.addItem(tree.entries[i].name, tree.entries[i].level);
        f.List10.addItem(pfc::keyText(tree.folderTable.at(i)));
    }
    hub_.host.setMousePointer(MousePointer::Default);
    return std::nullopt;
}

StoreReadFailure MailboxBrowser::listFolderMessages(std::size_t folderIndex) {
    Form1& f = hub_.form1;
    StoreReadFailure failure;
    if (folderIndex < f.List10.count()) {
        const auto key = pfc::parseMessageKey(f.List10.item(folderIndex));
        if (key) {
            pfc::FolderListing listing;
            try {
                listing = pfc_.listFolder(*key);
            } catch (const FileError& e) {
                // Nothing can be listed from a store that cannot be read; nothing is written.
                failure = e.what();
            }
            for (auto& item : listing.items) {
                f.List11.addItem(std::move(item.line));
                f.List12.addItem(pfc::keyText(item.key));
            }
        }
    }
    setCount(f.Label9, f.List11.count());
    return failure;
}

StoreReadFailure MailboxBrowser::showFolder(std::size_t folderIndex) {
    hub_.form1.List11.clear();
    hub_.form1.List12.clear();
    return listFolderMessages(folderIndex);
}

void MailboxBrowser::showFolderCaption(std::size_t index, bool withSubfolders) {
    Form1& f = hub_.form1;
    f.Label8.setCaption(" " + f.Outline1.item(index).text + (withSubfolders ? " (+)" : ""));
}

void MailboxBrowser::selectFolder() {
    Form1& f = hub_.form1;
    const int index = f.Outline1.listIndex();
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    showFolderCaption(i, false);
    f.List10.setListIndex(index);
    f.Command3d10.setCaption(kShowSubfoldersCaption);
    (void)showFolder(i);  // the view shows what it could read
}

void MailboxBrowser::toggleSubfolderMessages() {
    Form1& f = hub_.form1;
    const int index = f.Outline1.listIndex();
    if (index < 0) return;
    if (f.Command3d10.caption() != kShowSubfoldersCaption) {
        f.Command3d10.setCaption(kShowSubfoldersCaption);
        selectFolder();
        return;
    }
    const auto selected = static_cast<std::size_t>(index);
    f.Command3d10.setCaption(kHideSubfoldersCaption);
    showFolderCaption(selected, true);
    f.List11.clear();
    f.List12.clear();
    (void)listFolderMessages(selected);
    const int level = f.Outline1.item(selected).level;
    for (std::size_t i = selected + 1; i < f.Outline1.count() && f.Outline1.item(i).level > level; ++i)
        (void)listFolderMessages(i);
}

void MailboxBrowser::addToTransferList() {
    Form1& f = hub_.form1;
    f.List13.setAllSelected(false);
    for (const std::size_t i : f.List11.selectedIndexes()) {
        f.List13.addItem(f.List11.item(i), true);
        f.List14.addItem(i < f.List12.count() ? f.List12.item(i) : "0");
    }
    if (!f.List13.empty()) f.List13.setTopIndex(0);
    f.showTransferCount();
}

void MailboxBrowser::expandBranchOf(std::size_t index) {
    Outline& tree = hub_.form1.Outline1;
    // Every entry from the folder back up to the first top-level one, expanded top down.
    std::size_t top = index;
    while (top > 0 && tree.item(top).level != 1) --top;
    for (std::size_t i = top; i <= index; ++i) tree.setExpanded(i, true);
}

StoreReadFailure MailboxBrowser::reselectFolder(std::size_t index) {
    Form1& f = hub_.form1;
    f.Outline1.setListIndex(static_cast<int>(index));
    expandBranchOf(index);
    showFolderCaption(index, false);
    f.List10.setListIndex(static_cast<int>(index));
    return showFolder(index);
}

StoreReadFailure MailboxBrowser::refreshMailbox() {
    Form1& f = hub_.form1;
    // Only a store held by another program stops the refresh here; the folder tree tells the rest.
    if (aolConfigured() && !pfc_.probe() && pfc_.trouble() == StoreTrouble::Held) pfc_.accessMessage();
    hub_.host.setMousePointer(MousePointer::Hourglass);
    const int remembered = f.Outline1.listIndex();
    f.Outline1.clear();
    StoreReadFailure failure = fillFolderTree();
    hub_.host.setMousePointer(MousePointer::Hourglass);
    if (remembered >= 0 && static_cast<std::size_t>(remembered) < f.Outline1.count()) {
        StoreReadFailure listing = reselectFolder(static_cast<std::size_t>(remembered));
        if (!failure) failure = std::move(listing);
    }
    hub_.host.setMousePointer(MousePointer::Default);
    return failure;
}

StoreReadFailure MailboxBrowser::restoreLastFolder() {
    const double stored = parseNumber(hub_.settings.readSetting(setting::kLastFolder));
    if (stored < 0 || stored >= static_cast<double>(hub_.form1.Outline1.count())) return std::nullopt;
    return reselectFolder(static_cast<std::size_t>(stored));
}

void MailboxBrowser::findAolUsers() {
    Form5& setup = hub_.form5;
    const auto chosen = setup.CMDialog2.show(hub_.host);
    if (!chosen) return;
    setup.Combo1.clear();
    const std::string aolDir = directoryOfChosenFile(*chosen);
    setup.Text2.setText(aolDir);
    hub_.state.AolDir = aolDir;

    try {
        std::vector<std::string> names = aolScreenNames(aolDir);
        if (names.empty()) return;
        for (std::string& name : names) setup.Combo1.addItem(std::move(name));
        setup.Combo1.setListIndex(0);

        Form1& f = hub_.form1;
        for (ListBox* list : {&f.List11, &f.List12, &f.List13, &f.List14}) list->clear();
        hub_.state.AolUser = setup.Combo1.text();
        fillFolderTree();
        setup.activate();
        if (f.Outline1.count() > 0) f.Outline1.setListIndex(0);
    } catch (const FileError&) {
        // A mail store that cannot be read: what was changed so far stays; the dialog goes on.
    } catch (const std::filesystem::filesystem_error&) {
        // The same for an AOL directory whose listing fails part way.
    }
}

void MailboxBrowser::chooseAolUser() {
    Form5& setup = hub_.form5;
    if (setup.Combo1.listIndex() < 0) return;
    hub_.state.AolUser = setup.Combo1.text();
    fillFolderTree();
    Form1& f = hub_.form1;
    if (f.Outline1.count() > 0) f.Outline1.setListIndex(0);
    setup.activate();
}

}  // namespace qb
