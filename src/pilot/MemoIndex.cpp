/*
 * Turns the current memo file into lists of memo keys and later uses those keys to find the
 * records again. readMemoIndex has to fill List7 before buildOutboxList or purgeCategory reads it,
 * and buildOutboxList fills List3 and List4 row for row, so one index serves both. The lists can
 * be older than the file, so fetching, marking and purging open it anew and look the key up with
 * recordAt before touching a record.
 */
#include "pilot/MemoIndex.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "pilot/PilotFiles.h"
#include "pilot/format/MemoKey.h"
#include "pilot/format/MemoTitle.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

namespace {

// A list with nothing selected passes -1, which matches no key; a key that does not parse matches
// no category.
bool inCategory(const std::string& key, int category) {
    const auto parsed = parseMemoKey(key);
    return category >= 0 && parsed && parsed->category == static_cast<unsigned>(category);
}

}  // namespace

void readMemoIndex(Hub& hub) {
    ListBox& index = hub.form1.List7;
    index.clear();
    const auto memo = OpenMemoFile::open(hub, OpenMode::Read);
    if (!memo) return;
    walkMemoRecords(memo->bytes(), memo->layout().firstTextOffset(), [&](const MemoRecordRef& r) {
        if (r.live()) index.addItem(formatMemoKey(r.category, r.prefixOffset));
    });
}

void buildOutboxList(Hub& hub) {
    Form1& form = hub.form1;
    form.List3.clear();
    form.List4.clear();
    const auto memo = OpenMemoFile::open(hub, OpenMode::Read);
    if (!memo) return;
    const int outbox = form.Combo3.listIndex();
    for (const auto& key : form.List7.items())
        if (inCategory(key, outbox)) form.List3.addItem(key);
    const ByteView data = memo->bytes();
    for (const auto& key : form.List3.items()) {
        // The key parses here because inCategory let it into List3.
        const auto prefix = readCountedPrefix(data, parseMemoKey(key)->prefixOffset);
        const auto head = prefix ? textAt(data, prefix->textStart,
                                          std::min<std::uint64_t>(prefix->length, kMemoTitleLength))
                                 : std::nullopt;
        // An unreadable text still adds an empty title: leaving it out would shift the later rows,
        // and selectedOutboxMemo would pick the wrong key for them.
        form.List4.addItem(head ? memoTitle(*head) : std::string());
    }
}

namespace {

// What marks an OutBox memo as sent: Delete sent mail, Move sent mail, or both (then the memo
// ends moved, as the second write replaces the first).
struct SentMarking {
    bool deleting = false;
    bool moving = false;
    int sentMail = -1;
    bool any() const { return deleting || moving; }
};

SentMarking sentMarkingOf(const Hub& hub) {
    return {hub.state.DeleteSentOption != 0, hub.state.MoveSentOption != 0, hub.form1.Combo4.listIndex()};
}

void markSent(OpenMemoFile& memo, const MemoRecordRef& record, const SentMarking& how) {
    if (how.deleting) memo.writeByte(record.statusOffset(), kStatusDeleted);
    // Without a selection sentMail is -1, which the cast would store as category 255.
    if (how.moving && how.sentMail >= 0) {
        memo.writeByte(record.statusOffset(), kStatusChanged);
        memo.writeByte(record.categoryOffset(), static_cast<std::uint8_t>(how.sentMail));
    }
}

}  // namespace

namespace {

// The OutBox memo at List4's index, its file open in the mode, and its record; nothing when
// the key no longer starts a record of its category. Text7 is emptied first: what is left of an
// earlier memo must not go out again.
struct FetchedMemo {
    OpenMemoFile memo;
    MemoRecordRef record;
};
std::optional<FetchedMemo> selectedOutboxMemo(Hub& hub, OpenMode mode) {
    hub.host.doEvents();
    Form1& form = hub.form1;
    form.List3.setListIndex(form.List4.listIndex());
    const auto key = parseMemoKey(form.List3.text());
    auto memo = OpenMemoFile::open(hub, mode);
    form.Text7.setText({});
    if (!key || !memo) return std::nullopt;
    const auto record = memo->recordAt(key->prefixOffset, key->category);
    if (!record) return std::nullopt;
    return FetchedMemo{std::move(*memo), *record};
}

void showFetched(Hub& hub, const FetchedMemo& f) {
    hub.form1.Text7.setText(*textAt(f.memo.bytes(), f.record.text.textStart, f.record.text.length));
}

}  // namespace

void fetchOutboxMemo(Hub& hub) {
    if (const auto fetched = selectedOutboxMemo(hub, OpenMode::Read)) showFetched(hub, *fetched);
}

void readOutboxMemo(Hub& hub) {
    const SentMarking how = hub.SendingOutgoing ? sentMarkingOf(hub) : SentMarking{};
    // Write access is asked for only when a mark is wanted, so a plain click does not depend on
    // the file being writable.
    auto fetched = selectedOutboxMemo(hub, how.any() ? OpenMode::ReadWrite : OpenMode::Read);
    if (!fetched) return;
    try {
        // Comes before showFetched, so a failed write leaves Text7 as selectedOutboxMemo emptied
        // it.
        markSent(fetched->memo, fetched->record, how);
    } catch (const FileError&) {
        return;  // a memo that cannot be marked is not handed on
    }
    showFetched(hub, *fetched);
}

std::size_t markOutboxMemosSent(Hub& hub, const std::vector<std::size_t>& entries) {
    const SentMarking how = sentMarkingOf(hub);
    // Returns before the open, so a call with nothing to mark cannot fail on a file that takes no
    // writes.
    if (!how.any() || entries.empty()) return 0;
    OpenMemoFile memo = OpenMemoFile::openForWriting(hub);
    std::size_t marked = 0;
    for (const std::size_t entry : entries) {
        const auto key =
            entry < hub.form1.List3.count() ? parseMemoKey(hub.form1.List3.item(entry)) : std::nullopt;
        const auto record = key ? memo.recordAt(key->prefixOffset, key->category) : std::nullopt;
        // Also skips an entry given twice once its memo has moved: with a key of category 2 and
        // SentMail 3, the first pass stores 3 and the second finds no record of category 2.
        if (!record) continue;
        markSent(memo, *record, how);
        ++marked;
    }
    memo.file().flush();
    return marked;
}

void purgeCategory(Hub& hub) {
    const int inbox = hub.form1.Combo1.listIndex();
    if (inbox < 0) return;
    OpenMemoFile memo = OpenMemoFile::openForWriting(hub);
    for (const auto& key : hub.form1.List7.items()) {
        if (!inCategory(key, inbox)) continue;
        const auto record = memo.recordAt(parseMemoKey(key)->prefixOffset, static_cast<unsigned>(inbox));
        // Only the status byte changes, so no record moves and the offsets in the remaining keys
        // still hold.
        if (record) memo.writeByte(record->statusOffset(), kStatusDeleted);
    }
    memo.file().flush();
}

}  // namespace qb::pilot
