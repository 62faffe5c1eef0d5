#pragma once
// What the mail store commands of quillbay-cli share: the settings loaded as at start-up, the
// selected AOL user's mail store checked and opened for reading, and its index scanned. The
// commands only read through it; marking a message read opens the file for writing apart.

#include <filesystem>
#include <memory>
#include <vector>

#include "aolstore/format/FolderTree.h"
#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"
#include "app/cli/Command.h"
#include "app/cli/ConsoleHost.h"
#include "platform/BinaryFile.h"
#include "shell/settings/Settings.h"
#include "ui/forms/Hub.h"

namespace qb::cli {

class AolSession {
public:
    // Throws Failure naming the file and the cause when there is no settings file, the AOL
    // settings name no mail store, or the mail store cannot be read or is damaged.
    // Mapped, the store's bytes are the system's cached pages rather than a copy (see
    // FileBuffer); a command that maps them calls requireReadWhole once it has read them.
    enum class Bytes { Copied, Mapped };
    static std::unique_ptr<AolSession> open(const Invocation& inv, Bytes bytes = Bytes::Copied);
    // Throws FileError when the store was shortened under its mapping while it was read, so
    // that what the command printed from it is not taken for the store's.
    void requireReadWhole() const { file_.requireReadWhole(); }

    const std::filesystem::path& path() const { return path_; }
    const pfc::PfcBytes& bytes() const { return bytes_; }
    const pfc::PfcIndex& index() const { return index_; }
    pfc::FolderTree readFolderTree() const;
    // The outline with every folder's listing, in one walk (see pfc::readFolderOutline).
    pfc::FolderOutline readFolderOutline() const;
    // The folder a FOLDER argument names: its index as folders lists them, or its name (letter
    // case aside). Throws Failure when it names none, or several.
    std::size_t findFolder(const pfc::FolderTree& tree, const std::string& folder) const;
    // The folders the command line chooses, in outline order: the FOLDER operand, with
    // --subfolders every folder below it at any depth; without FOLDER every folder of the store.
    std::vector<std::size_t> chosenFolders(const pfc::FolderTree& tree, const Invocation& inv) const;

    explicit AolSession(const Invocation& inv);

private:
    Settings settings_;
    Settings::Watch settingsWatch_{settings_};  // the failures of the session's reads
    ConsoleHost host_;
    Hub hub_;
    std::filesystem::path path_;
    BinaryFile file_;
    pfc::PfcBytes bytes_{{}};
    pfc::PfcIndex index_;
};

}  // namespace qb::cli
