#pragma once
// The main window's views of the AOL mail store: the folder tree (Outline1) with its folder
// table (List10), the folder view (List11, keys in List12) and the transfer list (List13, keys
// in List14), the Update button, the restore of the last folder, and the Setup dialog's search
// for the AOL users of an installation.

#include <cstddef>

#include "aolstore/PfcStore.h"

namespace qb {

struct Hub;

inline constexpr const char* kShowSubfoldersCaption = "Show subfolders messages";
inline constexpr const char* kHideSubfoldersCaption = "Hide subfolders messages";

class MailboxBrowser {
public:
    MailboxBrowser(Hub& hub, PfcStore& pfc) : hub_(hub), pfc_(pfc) {}

    // Rebuilds the tree and the folder table for the current AOL user and empties the render
    // queue, the folder view and the transfer list. A mail store that cannot be opened draws
    // the access message, and the program ends; with no AOL directory set the views are only
    // emptied. Returns why the store could not be read, when it could not (a store that may
    // only be read is read whole).
    StoreReadFailure fillFolderTree();
    // Appends the mail items of the folder at that tree index to the folder view; Label9.
    // Returns why the store could not be read, when it could not.
    StoreReadFailure listFolderMessages(std::size_t folderIndex);
    // The folder view emptied, then listFolderMessages.
    StoreReadFailure showFolder(std::size_t folderIndex);
    // Outline1's click.
    void selectFolder();
    // Command3d10: the selected folder's messages with or without those of its subfolders.
    void toggleSubfolderMessages();
    // command3d1: the selected entries of the folder view appended to the transfer list.
    void addToTransferList();
    // Command3d14 (Update): the tree read again, the selected folder kept and shown. Returns
    // why the store could not be read, when it could not.
    StoreReadFailure refreshMailbox();
    // The folder stored under PFC/Last Folder selected and shown, when the tree has it. Returns
    // why the store could not be read, when it could not.
    StoreReadFailure restoreLastFolder();

    // The Setup dialog's "AOL Directory" button: the AOL directory from the chosen aol.exe,
    // its screen names into the dialog's user list, the first one's mail store shown.
    void findAolUsers();
    // The Setup dialog's user list, once the dialog is filled: the chosen screen name's mail
    // store shown.
    void chooseAolUser();

private:
    bool aolConfigured() const;
    // Selects the tree entry, expands its branch, and shows it as selectFolder would show it
    // (the subfolder button left alone).
    StoreReadFailure reselectFolder(std::size_t index);
    void expandBranchOf(std::size_t index);
    void showFolderCaption(std::size_t index, bool withSubfolders);

    Hub& hub_;
    PfcStore& pfc_;
};

}  // namespace qb
