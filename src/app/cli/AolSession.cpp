/*
 * Loads the settings, opens the mail store they select and resolves the folders a command line
 * names. Opening fills the members in a fixed order, settings first, then path, file, bytes and
 * index, as each step uses the one before; a step that throws leaves the caller no session. The
 * folder lookups work on a tree the caller has read, so the indexes they return hold for that
 * tree.
 */
#include "app/cli/AolSession.h"

#include "app/cli/InstallationCheck.h"
#include "platform/Cp1252.h"
#include "shell/SettingsLoad.h"

namespace qb::cli {

AolSession::AolSession(const Invocation& inv)
    : settings_(inv.settingsPath), host_(*inv.err, inv.raw), hub_(host_, settings_) {}

std::unique_ptr<AolSession> AolSession::open(const Invocation& inv, Bytes bytes) {
    inv.requireSettingsFile();
    auto session = std::make_unique<AolSession>(inv);
    // The settings state as the program loads it at start-up; loading writes no file.
    loadSettings(session->hub_);
    // Comes after the load, since the watch reports failures of reads already made.
    requireSettingsRead(session->settingsWatch_);
    session->path_ = requireMailStorePath(session->settings_, session->hub_.state);
    session->file_ = openForReading(session->path_, "the mail store", {}, kMailStoreLimit);
    if (bytes == Bytes::Mapped) session->file_.mapWhenLoaded();
    requireReadableMailStore(session->file_);
    session->bytes_ = pfc::PfcBytes::of(session->file_);
    session->index_ = pfc::PfcIndex::scan(session->bytes_);
    return session;
}

pfc::FolderTree AolSession::readFolderTree() const { return pfc::readFolderTree(bytes_, index_); }

pfc::FolderOutline AolSession::readFolderOutline() const { return pfc::readFolderOutline(bytes_, index_); }

std::size_t AolSession::findFolder(const pfc::FolderTree& tree, const std::string& folder) const {
    const std::string seeFolders = "see quillbay-cli folders";
    // One to nine digits count as an index, never as a name: the largest, 999999999, fits
    // std::stoul without overflow. Ten digits are looked up as a name.
    if (!folder.empty() && folder.size() <= 9 &&
        folder.find_first_not_of("0123456789") == std::string::npos) {
        const std::size_t index = std::stoul(folder);
        if (index >= tree.entries.size())
            throw Failure("there is no folder " + folder + " (the mail store has " +
                          std::to_string(tree.entries.size()) + "; " + seeFolders + ")");
        return index;
    }
    // Text that code page 1252 cannot hold gives no name, so the loop is skipped and the lookup
    // ends as not found.
    const auto name = utf8ToCp1252(folder);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; name && i < tree.entries.size(); ++i)
        if (equalsIgnoreCaseCp1252(tree.entries[i].name, *name)) found.push_back(i);
    if (found.empty()) throw Failure("no folder is named \"" + folder + "\" (" + seeFolders + ")");
    if (found.size() > 1) {
        std::string indexes;
        for (const std::size_t i : found) indexes += (indexes.empty() ? "" : ", ") + std::to_string(i);
        throw Failure("the folders " + indexes + " are all named \"" + folder +
                      "\"; name one by its index (" + seeFolders + ")");
    }
    return found.front();
}

std::vector<std::size_t> AolSession::chosenFolders(const pfc::FolderTree& tree, const Invocation& inv) const {
    std::vector<std::size_t> folders;
    if (inv.operands.empty()) {
        for (std::size_t i = 0; i < tree.entries.size(); ++i) folders.push_back(i);
        return folders;
    }
    const std::size_t folder = findFolder(tree, inv.operands[0]);
    folders.push_back(folder);
    // Descendants follow their folder directly, at deeper levels: with levels 0 1 2 1, choosing
    // index 1 adds index 2 and stops at 3.
    if (inv.has("--subfolders"))
        for (std::size_t i = folder + 1;
             i < tree.entries.size() && tree.entries[i].level > tree.entries[folder].level; ++i)
            folders.push_back(i);
    return folders;
}

}  // namespace qb::cli
