/*
 * Keeps a text note of letters being sent, so that a run stopped halfway can be settled by the
 * next one. The note holds a fixed first line, the memo file's identity, the store's path, then
 * one line per letter ending in a check of its own text. SentJournal writes it through the
 * callback that noting hands to the store's writer, and confirmed removes it. When confirmed was
 * not reached, finishEarlierSending reads the note back and compares each letter's summary offset
 * with what the store links. The writing and reading helpers must agree on the format byte for
 * byte.
 */
#include "transfer/SentLetters.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <string_view>

#include "aolstore/PfcStore.h"
#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/MessageKey.h"
#include "pilot/PilotFiles.h"
#include "pilot/PilotSide.h"
#include "platform/FileSystem.h"
#include "platform/SizeLimits.h"
#include "transfer/CarriedJournal.h"
#include "transfer/RunFiles.h"
#include "transfer/TransferRun.h"
#include "ui/forms/Hub.h"

namespace qb {

namespace {

// A note that does not begin with exactly these bytes, line feed included, reads as having no
// lines, so it is reported as not whole.
constexpr std::string_view kFirstLine = "Quillbay sent letters 1\n";

// A check of a letter's line: a line whose bytes a power cut left half written, or as zeros,
// does not pass it.
std::uint64_t checkOf(std::string_view text) {
    // This is 64-bit FNV-1a, where overflow wraps by design. The cast keeps bytes above 127 from
    // being sign-extended where char is signed. Any change to the arithmetic makes the letter
    // lines of notes already on disk fail their check.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

// Gives the five fields parseLetter expects, split by single spaces: key K7 with 12, 4096, 13 and
// 5120 becomes "K7 12 4096 13 5120". The key itself must hold no space, and add puts the check
// after this text.
std::string letterText(const SentLetter& l) {
    return l.memoKey + " " + std::to_string(l.where.summaryRef) + " " +
           std::to_string(l.where.summaryOffset) + " " + std::to_string(l.where.contentRef) + " " +
           std::to_string(l.where.contentOffset);
}

// The views point into the caller's text, which must outlive them. Empty fields are kept, so two
// spaces in a row give an extra field and spoil the count the callers test; an empty line gives
// one empty field.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t space; (space = line.find(' ')) != std::string_view::npos; line.remove_prefix(space + 1))
        out.push_back(line.substr(0, space));
    out.push_back(line);
    return out;
}

// Takes a number only when it fills the whole text: "12x", an empty text and a value too large for
// T all fail. After a failure value may still have been changed ("12x" leaves 12 in it), so
// callers must go by the result.
template <typename T>
bool parse(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The check is what follows the last space and covers everything before it. A line cut to "K7 12
// 4096" has 4096 taken as the check of "K7 12", does not match and gives nothing.
std::optional<SentLetter> parseLetter(std::string_view line) {
    const auto space = line.rfind(' ');
    std::uint64_t check = 0;
    if (space == std::string_view::npos || !parse(line.substr(space + 1), check) ||
        check != checkOf(line.substr(0, space)))
        return std::nullopt;
    const auto f = fields(line.substr(0, space));
    SentLetter l;
    if (f.size() != 5 || !parse(f[1], l.where.summaryRef) || !parse(f[2], l.where.summaryOffset) ||
        !parse(f[3], l.where.contentRef) || !parse(f[4], l.where.contentOffset))
        return std::nullopt;
    l.memoKey = std::string(f[0]);
    return l;
}

// The memos read from the run's files and shown (List7, List3, List4); the keys of the OutBox
// memos. Throws FileError when they cannot be read.
std::vector<std::string> outboxKeys(Hub& hub, const RunFiles& files,
                                    const pilot::CategorySelection& categories) {
    const std::vector<pilot::OutboxMemo> outbox = pilot::showMemos(hub, *files.memos(), categories.outbox());
    std::vector<std::string> keys;
    keys.reserve(outbox.size());
    for (const pilot::OutboxMemo& memo : outbox) keys.push_back(memo.key);
    return keys;
}

}  // namespace

std::filesystem::path sentJournalPath(const std::filesystem::path& memoFile) {
    return memoFile.parent_path() / "Temp3.jnl";
}

std::optional<SentLetters> readSentJournal(const std::filesystem::path& path, std::string* problem) {
    // The string stays in read until the function returns, since the line views below point into
    // it.
    const auto read = readNoteText(path, problem);
    if (!read) return std::nullopt;
    const std::string& text = *read;
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    if (rest.substr(0, kFirstLine.size()) != kFirstLine) rest = {};
    rest.remove_prefix(std::min(rest.size(), kFirstLine.size()));
    // Only text closed by a line feed becomes a line; a tail without one is dropped before any
    // check is made.
    for (std::size_t eol; (eol = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(eol + 1))
        lines.push_back(rest.substr(0, eol));
    SentLetters note;
    std::uint64_t born = 0;
    const auto identity = lines.empty() ? std::vector<std::string_view>{} : fields(lines[0]);
    // The head is two lines: three numbers, then the store's path. The birth time is parsed
    // unsigned, and one above the signed maximum is refused so that the cast below cannot change
    // its value.
    if (lines.size() < 2 || identity.size() != 3 || !parse(identity[0], note.device) ||
        !parse(identity[1], note.inode) || !parse(identity[2], born) ||
        born > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // Made, but cut off before its head was whole: no letter was written after it.
        if (problem && !text.empty()) *problem = path.string() + " is not a whole note";
        return std::nullopt;
    }
    note.bornNs = static_cast<std::int64_t>(born);
    note.store = std::string(lines[1]);
    // A letter line that fails its check is skipped by itself; whole lines after it still count.
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (auto letter = parseLetter(lines[i])) note.letters.push_back(std::move(*letter));
    return note;
}

void SentJournal::add(const Hub& hub, const pilot::PilotSide& side, const PfcStore& pfc,
                      std::span<const std::string> memoKeys, std::span<const pfc::AppendedMessage> where) {
    std::string text;
    const bool made = !file_;
    // The first call creates the file and puts the head and its letters into the same write; later
    // calls only append letters.
    if (made) {
        const auto memoFile = side.memoFilePath(hub).value();
        const auto memo = BinaryFile::identityOf(memoFile);
        // Without the memo file's identity the next run could not tell whether the noted keys
        // still belong to that file, so nothing is noted and the exception reaches the writer.
        if (!memo)
            throw FileError(FileErrorKind::NotFound, memoFile.string(), std::nullopt,
                            "cannot examine " + memoFile.string());
        path_ = sentJournalPath(memoFile);
        clearFixedName(path_);
        file_.emplace(path_, OpenMode::CreateNew);
        text = std::string(kFirstLine) + std::to_string(memo->device) + " " + std::to_string(memo->inode) +
               " " + std::to_string(memo->bornNs) + "\n" + pfc.pfcPath().string() + "\n";
    }
    // Keys and places are paired by position, stopping at the shorter list.
    for (std::size_t i = 0; i < where.size() && i < memoKeys.size(); ++i) {
        const std::string line = letterText({memoKeys[i], where[i]});
        text += line + " " + std::to_string(checkOf(line)) + "\n";
    }
    file_->writeAt(file_->length(), text);
    // The flush comes before the return because the caller writes the letters' bytes once this
    // call is over.
    file_->flush();
    // The note's name must be durable before any letter it covers can be.
    if (made) syncDirectory(path_.parent_path());
}

std::function<void(std::span<const pfc::AppendedMessage>)> SentJournal::noting(
    const Hub& hub, const pilot::PilotSide& side, const PfcStore& pfc, std::vector<std::string> memoKeys) {
    // An empty function tells the writer there is nothing to note. No file is then made, and
    // confirmed returns at once.
    if (hub.state.DeleteSentOption == 0 && hub.state.MoveSentOption == 0) return {};
    // The keys are moved into the callback, but the journal, hub, side and store are held by
    // reference and must outlive it.
    return [this, &hub, &side, &pfc, keys = std::move(memoKeys)](
               std::span<const pfc::AppendedMessage> where) { add(hub, side, pfc, keys, where); };
}

void SentJournal::confirmed() {
    if (!file_) return;
    // The file is let go before its name is cleared, and the emptied file_ makes a later add start
    // a new note. Syncing the directory keeps a power cut from bringing the old name back.
    file_.reset();
    clearFixedName(path_);
    syncDirectory(path_.parent_path());
}

void finishEarlierSending(Hub& hub, PfcStore& pfc, const RunFiles& files,
                          const pilot::CategorySelection& categories, TransferSummary& summary) {
    const pilot::PilotSide& side = files.side();
    const auto memoFile = side.memoFilePath(hub);
    if (!memoFile) return;
    const auto path = sentJournalPath(*memoFile);
    std::string problem;
    const auto note = readSentJournal(path, &problem);
    if (!problem.empty()) hub.host.explain("the note of an earlier run's letters was set aside: " + problem);
    try {
        if (note && !hub.state.AolDir.empty() && note->store == pfc.pfcPath().string()) {
            // The OutBox is read before the store is touched: if that throws, nothing has been
            // released or marked and the note is still there.
            const std::vector<std::string> keys = outboxKeys(hub, files, categories);
            pfc.loadIndex();
            // Linked anywhere: in the Outgoing FlashMail folder, or already moved on by AOL (sent,
            // filed). A letter found in no chain was never linked in.
            std::set<std::uint32_t> linked;
            {
                // The view lasts only for this block, so it is gone before releaseUnlinkedEntries
                // changes the store.
                const StoreView store = pfc.view();
                for (const auto which : {pfc::FlashMailFolder::Outgoing, pfc::FlashMailFolder::Incoming})
                    for (const std::uint32_t at :
                         pfc::collectFlashMailFolder(store.bytes(), pfc.index(), which).linked)
                        linked.insert(at);
            }
            // Folder items are named by key, so each is turned into its offset to be comparable
            // with the summary offsets in the note.
            for (const std::uint32_t firstChild : pfc.readFolderTree().folderTable)
                for (const auto& item : pfc.listFolder(firstChild).items)
                    linked.insert(pfc::offsetOfKey(item.key));
            // Device and inode alone are not enough, as a file system can give a deleted file's
            // inode number to a new file; the birth time tells the two apart.
            const auto memo = BinaryFile::identityOf(*memoFile);
            const bool sameMemoFile = memo && memo->device == note->device && memo->inode == note->inode &&
                                      memo->bornNs == note->bornNs;
            std::vector<std::string> sent;
            std::vector<std::pair<std::uint32_t, std::uint32_t>> unlinked;
            // Three outcomes: a letter not linked gives back both its entries; a linked one whose
            // memo is still in the OutBox of the noted file is marked; a linked one whose memo has
            // gone, or whose memo file was replaced, needs nothing.
            for (const SentLetter& l : note->letters) {
                if (!linked.count(l.where.summaryOffset)) {
                    // Never linked in: its entries go back, and its memo goes out as if never tried.
                    unlinked.emplace_back(l.where.summaryRef, l.where.summaryOffset);
                    unlinked.emplace_back(l.where.contentRef, l.where.contentOffset);
                    continue;
                }
                // Sent: its memo, while the memo file is the one noted, is marked as the run would have.
                if (sameMemoFile && std::find(keys.begin(), keys.end(), l.memoKey) != keys.end())
                    sent.push_back(l.memoKey);
            }
            pfc.releaseUnlinkedEntries(unlinked);
            if (!sent.empty()) {
                // Marking changes the memo file, so the memos are read and shown once more; the
                // keys are not needed this time.
                summary.memosMarkedSent += side.markOutboxMemosSent(hub, sent, categories.sentMail());
                (void)outboxKeys(hub, files, categories);
            }
        }
        // No note, one of another store, or done with. What is no note of ours stays, for the
        // outgoing step to refuse.
        if (std::error_code ec; std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            clearFixedName(path);
            syncDirectory(path.parent_path());
        }
    } catch (const FileError& e) {
        // A name held by something that is no note of ours is not counted as a failure here.
        if (e.kind() == FileErrorKind::AlreadyExists) return;
        // The note stays for the next run to try again.
        summary.failures.push_back(
            {TransferStep::Start, e.path(),
             std::string("the letters an earlier run sent could not be settled: ") + e.what()});
    }
}

}  // namespace qb
