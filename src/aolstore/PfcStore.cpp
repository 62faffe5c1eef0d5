#include "aolstore/PfcStore.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcRecord.h"
#include "aolstore/format/ReadMark.h"
#include "platform/DirectoryLock.h"
#include "platform/FileSystem.h"
#include "ui/forms/Hub.h"

namespace qb {

using namespace pfc;

namespace {

// The key of the current item of a list of keys, when it is one.
std::optional<std::uint32_t> currentKey(const ListBox& keys) {
    return keys.listIndex() < 0 ? std::nullopt : parseMessageKey(keys.text());
}

}  // namespace

std::string PfcStore::supportContact() const {
    std::string contact = hub_.settings.readSetting(kSupportSection, kSupportContactKey, kSupportAddress);
    return contact.empty() ? kSupportAddress : contact;
}

std::filesystem::path PfcStore::pfcPath() const {
    return resolvePath(std::filesystem::path(hub_.state.AolDir + "organize/" + hub_.state.AolUser));
}

// Reads go through a shared open for reading: the transfer run keeps the file open while
// pending events run, and a message shown meanwhile must still open it; a store the user may
// only read can still be listed.
BinaryFile PfcStore::open() const {
    return BinaryFile(pfcPath(), OpenMode::Read, ShareMode::Shared, kMailStoreLimit);
}

StoreView PfcStore::view() const { return StoreView(kept_.view(pfcPath())); }

bool PfcStore::probe(OpenMode mode) {
    trouble_ = StoreTrouble::None;
    lastOpenFailure_.clear();
    lastProbeMetOurRun_ = false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(pfcPath(), error)) {
        trouble_ = StoreTrouble::Missing;
        lastOpenFailure_ = pfcPath().string() + ": no such file";
        return false;
    }
    // A lock held by another run of ours at its own probe or write lasts a moment; the AOL
    // client holds the file for as long as it runs. A locked file is tried again for half a
    // second before it counts as AOL's.
    for (int attempt = 0;; ++attempt) {
        try {
            BinaryFile(pfcPath(), mode, ShareMode::DenyWrite, kMailStoreLimit).close();
            return true;
        } catch (const FileError& e) {
            bool lockedOnly = false;
            if (e.kind() == FileErrorKind::AccessDenied) {
                try {
                    BinaryFile(pfcPath(), mode, ShareMode::Shared).close();
                    lockedOnly = true;
                } catch (const FileError&) {
                }
            }
            if (lockedOnly && attempt < 50) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            lastOpenFailure_ = e.what();
            trouble_ = lockedOnly ? StoreTrouble::Held : StoreTrouble::Unreadable;
            // A lock that is not AOL's: another run of ours is working on the store.
            if (lockedOnly) {
                try {
                    if (!DirectoryLock::tryLock(pfcPath().parent_path())) {
                        lastOpenFailure_ += " (another Quillbay run is working on this mail store)";
                        lastProbeMetOurRun_ = true;
                    }
                } catch (const FileError&) {
                }
            }
            // Refused for writing but open for reading: the file or its disk is read-only.
            if (!lockedOnly && e.kind() == FileErrorKind::AccessDenied && mode != OpenMode::Read) {
                try {
                    BinaryFile(pfcPath(), OpenMode::Read, ShareMode::Shared).close();
                    trouble_ = StoreTrouble::ReadOnly;
                } catch (const FileError&) {
                }
            }
            return false;
        }
    }
}

void PfcStore::loadIndex() {
    std::optional<StoreView> store;
    try {
        store = view();
    } catch (const FileError&) {
        index_ = PfcIndex();
        indexDamage_.reset();
        scanned_.reset();
        throw;
    }
    if (!store->holds(scanned_)) {
        index_ = PfcIndex();
        root_.clear();
        stamp_.clear();
        indexDamage_.reset();
        damage_.reset();
        const PfcBytes bytes = store->bytes();
        try {
            root_ = rootFolderName(bytes);
        } catch (const PfcError& e) {
            noteDamage(indexDamage_, e);
            noteDamage(damage_, e);
        }
        try {
            index_ = PfcIndex::scan(bytes);
            stamp_ = pfc::fileStamp(bytes);
        } catch (const PfcError& e) {
            noteDamage(indexDamage_, e);
            noteDamage(damage_, e);
        }
        scanned_ = store->mark();
    }
    // The bytes are let go before pending events run.
    store.reset();
    hub_.form1.Label25.setCaption(" " + root_);
    hub_.host.doEvents();
    hub_.form1.Text5.setText(stamp_);
}

void PfcStore::collectFlashMailFolder(FlashMailFolder which) {
    Form1& f = hub_.form1;
    f.List1.clear();
    f.List9.clear();
    f.List2.clear();
    std::string name;
    {
        const StoreView store = view();
        collected_ = pfc::collectFlashMailFolder(store.bytes(), index_, which);
        if (collected_.damage) noteDamage(damage_, *collected_.damage);
        // A folder that cannot be read where it should be is a damaged store, told as a failure
        // of the file: only a folder read whole with another name is the folder-check message.
        if (!collected_.nameAccepted && collected_.damage) throw *collected_.damage;
        if (!collected_.nameAccepted) name = recordText(store.bytes(), collected_.folderOffset);
    }
    if (!collected_.nameAccepted) {
        hub_.host.explain("the FlashMail folder of " + pfcPath().string() + " is named \"" + name +
                          "\", which is none of the names the AOL clients give it");
        hub_.host.advise(
            "Quillbay ends now. Give the folder back its name with the AOL application, then start Quillbay "
            "again.");
        hub_.host.messageBox("You've dicovered a bug. Please contact the author at: " + supportContact() +
                             " ");
        endProgram(hub_.host);
    }
    for (const CollectedItem& item : collected_.unread) {
        f.List9.addItem(keyText(item.key));
        const char ref[] = {static_cast<char>(item.entryRef), static_cast<char>(item.entryRef >> 8),
                            static_cast<char>(item.entryRef >> 16)};
        f.List2.addItem(std::string(ref, 3));
    }
    for (const CollectedItem& item : collected_.unread) f.List1.addItem(item.line);
}

std::optional<std::uint8_t> PfcStore::readStatus(std::uint32_t messageKey) const {
    if (messageKey == 0) return std::nullopt;
    try {
        const StoreView store = view();
        return recordStatus(store.bytes(), offsetOfKey(messageKey));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

StoreReadFailure PfcStore::selectByReadState(ReadState state) {
    Form1& f = hub_.form1;
    if (f.List11.empty()) return std::nullopt;
    StoreReadFailure failure;
    f.List11.setEnabled(false);
    try {
        const StoreView store = view();
        const PfcBytes bytes = store.bytes();
        for (std::size_t i = 0; i < f.List11.count() && i < f.List12.count(); ++i) {
            f.List12.setListIndex(static_cast<int>(i));
            const auto key = parseMessageKey(f.List12.item(i));
            if (!key || !bytes.has(std::uint64_t{offsetOfKey(*key)} + kStatusOffset, 1)) continue;
            const std::uint8_t status = recordStatus(bytes, offsetOfKey(*key));
            if (state == ReadState::Unread ? isUnreadStatus(status) : isReadStatus(status))
                f.List11.setSelected(i, true);
        }
    } catch (const FileError& e) {
        // A file that cannot be read selects nothing more.
        failure = e.what();
    }
    f.List11.setTopIndex(0);
    f.List11.setEnabled(true);
    return failure;
}

void PfcStore::showMessage(MessageList list) {
    Form1& f = hub_.form1;
    const bool fromFolder = list == MessageList::List11;
    ListBox& shown = fromFolder ? f.List11 : f.List13;
    ListBox& keys = fromFolder ? f.List12 : f.List14;
    const int at = shown.listIndex();
    if (at < 0 || static_cast<std::size_t>(at) >= keys.count()) return;
    const std::int16_t markOption = hub_.state.MarkOption;
    if (fromFolder) {
        // Viewing from the folder never marks a message read.
        hub_.host.doEvents();
        hub_.host.setMousePointer(MousePointer::Hourglass);
        hub_.state.MarkOption = 0;
    }
    const auto restore = [&] {
        if (!fromFolder) return;
        hub_.state.MarkOption = markOption;
        hub_.host.setMousePointer(MousePointer::Default);
    };
    keys.setListIndex(at);
    f.List9.addItem(keys.item(static_cast<std::size_t>(at)));
    f.List9.setListIndex(static_cast<int>(f.List9.count() - 1));
    try {
        renderMessage();
    } catch (const FileError& e) {
        f.List9.removeItem(f.List9.count() - 1);
        restore();
        reportReadFailure(e);
        return;
    }
    hub_.form3.show();
    hub_.form3.Text1.setText(f.Text1.text());
    f.List9.removeItem(f.List9.count() - 1);
    restore();
}

void PfcStore::showAccessMessage() {
    if (!lastOpenFailure_.empty()) hub_.host.explain(lastOpenFailure_);
    hub_.host.advise(
        "Quillbay ends now. Close the AOL application (or sign off), then start Quillbay again. To work with "
        "another AOL user, choose it with: quillbay-cli config set aol-user NAME");
    hub_.host.messageBox(
        "You must close the AOL application or select another AOL user before using Quillbay.\n(\"" +
        hub_.state.AolUser + "\" is currently selected in Quillbay)");
}

void PfcStore::accessMessage() {
    showAccessMessage();
    endProgram(hub_.host);
}

namespace {

// The rendered item into the main window; whether it rendered whole, so that it may be marked.
bool showRendered(Hub& hub, std::uint32_t key, const RenderedMessage& r) {
    hub.form1.Text1.setText(r.text);
    if (r.titleLine) hub.TitleLine = *r.titleLine;
    // What cut the message short is told to a host that can say more than the text shows (a
    // body that does not inflate reads as the unreadable-object text).
    if (r.damage)
        hub.host.explain("message " + keyText(key) + " could not be read whole: " + r.damage->what());
    return r.whole();
}

}  // namespace

void PfcStore::renderMessages(const StoreView& store, std::span<const std::uint32_t> keys,
                              const std::function<void(std::size_t, const RenderedText&)>& each) {
    const PfcBytes bytes = store.bytes();
    MessageRenderer(bytes, index_).renderEach(keys, [&](std::size_t i, const RenderedMessage& r) {
        const bool whole = showRendered(hub_, keys[i], r);
        each(i, RenderedText{r.text, hub_.TitleLine, whole});
    });
}

void PfcStore::renderMessage() {
    bool markable = false;
    {
        const StoreView store = view();
        const auto key = currentKey(hub_.form1.List9);
        markable = showRendered(hub_, key.value_or(0),
                                key ? pfc::renderMessage(store.bytes(), index_, *key)
                                    : RenderedMessage{kUnreadableText, std::nullopt, std::nullopt});
    }
    const auto key = currentKey(hub_.form1.List9);
    if (!markable || !key || hub_.state.MarkOption == 0) return;
    try {
        // While another run works on the store the message stays unread.
        if (auto lock = DirectoryLock::tryLock(pfcPath().parent_path())) markRead({*key});
    } catch (const FileError&) {
        // A store that cannot be written leaves the message unread; it was shown all the same.
    }
}

std::size_t PfcStore::markRead(const std::vector<std::uint32_t>& messageKeys) {
    if (messageKeys.empty()) return 0;
    BinaryFile file = kept_.openForWriting(pfcPath(), ShareMode::Shared);
    std::size_t marked = 0;
    for (const std::uint32_t key : messageKeys)
        if (markItemRead(file, key)) ++marked;
    file.flush();
    kept_.keepWritten(file);
    return marked;
}

std::vector<pfc::UnreadMail> PfcStore::unreadMail(const std::vector<std::uint32_t>& messageKeys) const {
    const StoreView store = view();
    std::vector<pfc::UnreadMail> mail;
    for (const std::uint32_t key : messageKeys)
        if (const auto m = pfc::unreadMailOf(store.bytes(), key)) mail.push_back(*m);
    return mail;
}

std::size_t PfcStore::markReadIfUnchanged(const std::vector<pfc::UnreadMail>& noted) {
    if (noted.empty()) return 0;
    BinaryFile file = kept_.openForWriting(pfcPath(), ShareMode::Shared);
    std::size_t marked = 0;
    for (const pfc::UnreadMail& m : noted)
        if (pfc::unreadMailOf(PfcBytes::of(file), m.key) == m && markItemRead(file, m.key)) ++marked;
    file.flush();
    kept_.keepWritten(file);
    return marked;
}

AppendedBatch PfcStore::appendOutgoingMessages(
    std::span<const OutgoingMessage> messages,
    const std::function<void(std::span<const AppendedMessage>)>& beforeWriting) {
    // Writing takes the file for itself, as the client does while it writes.
    BinaryFile file = kept_.openForWriting(pfcPath(), ShareMode::DenyWrite);
    AppendedBatch batch =
        pfc::appendOutgoingMessages(file, index_, collected_, messages, hub_.host.clock(), beforeWriting);
    kept_.keepWritten(file);
    // The last new message is now the chain's last record: a message written without collecting
    // the folder again still goes after it.
    if (!batch.appended.empty()) {
        collected_.hasChildren = true;
        collected_.lastRef = batch.appended.back().summaryRef;
        collected_.lastOffset = batch.appended.back().summaryOffset;
    }
    return batch;
}

std::size_t PfcStore::releaseUnlinkedEntries(
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
    if (entries.empty()) return 0;
    BinaryFile file = kept_.openForWriting(pfcPath(), ShareMode::DenyWrite);
    const std::size_t released = pfc::releaseUnlinkedEntries(file, entries);
    file.flush();
    kept_.keepWritten(file);
    return released;
}

void PfcStore::flushStore() const {
    BinaryFile file = open();
    file.flush();
}

FolderTree PfcStore::readFolderTree() const {
    const StoreView store = view();
    FolderTree tree = pfc::readFolderTree(store.bytes(), index_);
    if (tree.damage) noteDamage(damage_, *tree.damage);
    return tree;
}

FolderListing PfcStore::listFolder(std::uint32_t firstChildKey) const {
    const StoreView store = view();
    FolderListing listing = listFolderItems(store.bytes(), index_, firstChildKey);
    if (listing.damage) noteDamage(damage_, *listing.damage);
    return listing;
}

}  // namespace qb
