#pragma once
// The mail store operations over the main window: the selected AOL user's PFC file scanned
// into the one loaded index, the FlashMail folders collected, messages selected by read state,
// rendered, shown in the viewer, marked read and written. No file stays open between
// operations; the file's bytes are read once and kept while the file provably stays the one
// they were read from (see KeptFile). Reading
// opens the file for reading only; marking and writing take the lock of the store's directory
// (see DirectoryLock) that a transfer run holds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/OutgoingWriter.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/ReadMark.h"
#include "platform/BinaryFile.h"
#include "platform/KeptFile.h"
#include "platform/SizeLimits.h"

namespace qb {

struct Hub;

enum class ReadState { Unread, Read };
enum class MessageList { List11, List13 };  // the folder view or the transfer list
// Why the mail store could not be opened for writing.
enum class StoreTrouble {
    None,
    Held,        // another program (the AOL client) holds it
    ReadOnly,    // it may be read but not written
    Missing,     // no file at its path: no AOL user, no store for the user, no AOL directory
    Unreadable,  // any other failure (no permission to read, a failing disk)
};

// Why a view of the windows could not read the mail store (the error's text, which names the
// file and the cause); nothing when it read it. The views give up quietly and return it: a
// transfer that chose its messages from them must not go on as if they were whole.
using StoreReadFailure = std::optional<std::string>;

// One message of a transfer as rendered, valid during the call it is handed to.
struct RenderedText {
    std::string_view text;       // UTF-8, CR LF line breaks
    std::string_view titleLine;  // its title line; the one before stays for an item without one
    bool whole = false;          // rendered whole, so that it may be marked read
};

// Where the folder-check message sends the user (a FlashMail folder without an accepted name):
// the settings file's Support/Contact, so that a distributor can name theirs, else this.
inline constexpr const char* kSupportAddress = "quillbay-support@example.org";
inline constexpr const char* kSupportSection = "Support";
inline constexpr const char* kSupportContactKey = "Contact";

// The bytes of the mail store for one operation (see KeptFile::View).
class StoreView {
public:
    pfc::PfcBytes bytes() const { return pfc::PfcBytes(view_.bytes(), view_.path()); }
    KeptFile::View::Mark mark() const { return view_.mark(); }
    bool holds(const KeptFile::View::Mark& mark) const { return view_.holds(mark); }

private:
    friend class PfcStore;
    explicit StoreView(KeptFile::View view) : view_(std::move(view)) {}
    KeptFile::View view_;
};

class PfcStore {
public:
    explicit PfcStore(Hub& hub) : hub_(hub) {}

    // AolDir + "organize/" + AolUser, each name found without regard to letter case.
    std::filesystem::path pfcPath() const;
    // The file opened for reading. Throws FileError.
    BinaryFile open() const;
    // The store's bytes: those kept from an earlier operation while they stand for the file,
    // else the file read afresh (see KeptFile). Throws FileError.
    StoreView view() const;

    // The first damage met in the store since it was last scanned afresh (a header or index
    // that cannot be read, a chain that breaks off or loops), by a scan, a folder listing or the
    // folder tree; nothing while none was met. A transfer is never run over a damaged store:
    // the views show what they could read and go on, the run must not.
    const std::optional<pfc::PfcError>& damage() const { return damage_; }

    // The store's bytes kept between operations; the files of a run or of a window event visit
    // them (see RunFiles).
    KeptFile& keptFile() { return kept_; }

    // Opens the file in the mode, with other writers kept out, and closes it again; false when
    // it cannot be opened (AOL holds it, or it is missing or read-only). Why it failed is kept
    // for the message (trouble(), reportTrouble()).
    bool probe(OpenMode mode = OpenMode::ReadWrite);
    // True when the last probe failed because another run of ours holds the store, not AOL.
    bool lastProbeMetOurRun() const { return lastProbeMetOurRun_; }
    StoreTrouble trouble() const { return trouble_; }
    // What the last probe that failed met, with the file's name and the cause.
    const std::string& probeFailure() const { return lastOpenFailure_; }
    // The message for what the last probe found, with its cause and what mends it: for a store
    // that another program holds the access message, after which the program ends; for a store
    // that is read-only, missing or unreadable words of their own, and the caller goes on.
    void reportTrouble();
    // The same for a store that failed while it was read: damaged, or the trouble a probe
    // finds now.
    void reportReadFailure(const FileError& error);
    // A store whose walk broke off: the folders or messages before the damage are shown.
    void reportDamage(const pfc::PfcError& damage);

    // Rebuilds the loaded index; Label25 = " " + the root folder's name (then pending events
    // run once), Text5 = the file stamp. A damaged header leaves the index empty. Throws
    // FileError when the file cannot be opened. The bytes the index was scanned from, kept
    // since and still standing for the file, are not scanned again.
    void loadIndex();
    const pfc::PfcIndex& index() const { return index_; }
    // What kept the last loadIndex from reading the header or the index whole.
    const std::optional<pfc::PfcError>& indexDamage() const { return indexDamage_; }
    // The record's offset plus one, from the loaded index (reference − 2 is the slot).
    std::optional<std::uint32_t> positionOf(std::uint32_t entryRef) const {
        return index_.positionOf(entryRef);
    }

    // Refills List9 (keys), List2 (the three reference bytes) and List1 (listing lines) with the
    // unread children of the folder, and remembers where its chain ends for the writer. A folder
    // without an accepted name draws the folder-check message, and the program ends. Throws
    // FileError when the file cannot be opened.
    void collectFlashMailFolder(pfc::FlashMailFolder which);
    const pfc::CollectedFolder& collectedFolder() const { return collected_; }

    // The mail status code at offset 14 of the record with this key; nothing when the file or
    // the record cannot be read.
    std::optional<std::uint8_t> readStatus(std::uint32_t messageKey) const;
    // Selects the items of List11 whose status is one of the state's codes; selects nothing
    // more when the file cannot be read, and returns why.
    [[nodiscard]] StoreReadFailure selectByReadState(ReadState state);
    // Renders the current item of the list into the viewer window. From List11 the message is
    // never marked read; from List13 it is when MarkOption is set.
    void showMessage(MessageList list);
    // The message for a PFC file that cannot be opened; then the program ends. The host is
    // told the cause found by the last probe.
    [[noreturn]] void accessMessage();
    // The same message alone, for a caller that goes on (the start-up offers the Setup dialog
    // when the store is not there at all).
    void showAccessMessage();
    // The address the folder-check message names.
    std::string supportContact() const;

    // The messages with these keys in turn, from the one view of the store (0 for a line that is
    // no key, which renders as no message would): each shown in the main window's Text1 and
    // TitleLine, then handed to each with its place in the list. Never marks.
    void renderMessages(const StoreView& store, std::span<const std::uint32_t> keys,
                        const std::function<void(std::size_t, const RenderedText&)>& each);
    // The current item of List9 rendered on a file of its own into Text1 and TitleLine, and
    // marked read when MarkOption is set (nothing is marked while another run holds the store).
    void renderMessage();
    // Marks the items with these keys read, in one open of the file, and flushes it. Returns
    // how many were marked. Throws FileError (the items not yet marked stay unread). The
    // caller holds the store's lock.
    std::size_t markRead(const std::vector<std::uint32_t>& messageKeys);
    // The unread mail items among the keys as the store holds them now, for a note (see
    // pfc::UnreadMail); keys of anything else are left out. Throws FileError.
    std::vector<pfc::UnreadMail> unreadMail(const std::vector<std::uint32_t>& messageKeys) const;
    // Marks read those of the items that are still as noted, in one open of the file, and
    // flushes it; the others are left as they are. Returns how many were marked. Throws
    // FileError. The caller holds the store's lock.
    std::size_t markReadIfUnchanged(const std::vector<pfc::UnreadMail>& noted);
    // Forces what was written to the store to the device. Throws FileError.
    void flushStore() const;

    // The file stamp of the loaded index, as Text5 shows it: what a letter written into the
    // store carries.
    const std::string& fileStamp() const { return stamp_; }
    // Writes the messages into the Outgoing FlashMail folder collected just before, all linked
    // in by one write (see pfc::appendOutgoingMessages: a message that cannot be written as the
    // format requires is refused with those after it). beforeWriting is told where they go
    // before anything is written. Throws FileError when the file fails.
    pfc::AppendedBatch appendOutgoingMessages(
        std::span<const pfc::OutgoingMessage> messages,
        const std::function<void(std::span<const pfc::AppendedMessage>)>& beforeWriting = {});
    // Frees the index entries (reference, offset) that still hold those offsets, and syncs the
    // store (see pfc::releaseUnlinkedEntries). Throws FileError.
    std::size_t releaseUnlinkedEntries(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries);

    // For the browser views: the folder tree and one folder's items, from the file as it is.
    // Throw FileError when the file cannot be opened.
    pfc::FolderTree readFolderTree() const;
    pfc::FolderListing listFolder(std::uint32_t firstChildKey) const;

private:
    Hub& hub_;
    KeptFile kept_{kMailStoreLimit};
    pfc::PfcIndex index_;
    // The bytes index_ was scanned from, and their root folder name and file stamp.
    KeptFile::View::Mark scanned_;
    std::string root_, stamp_;
    std::optional<pfc::PfcError> indexDamage_;
    pfc::CollectedFolder collected_;
    std::string lastOpenFailure_;
    bool lastProbeMetOurRun_ = false;
    StoreTrouble trouble_ = StoreTrouble::None;
    mutable std::optional<pfc::PfcError> damage_;
};

}  // namespace qb
