#include "pilot/MemoIndex.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pilot/PilotFiles.h"
#include "pilot/PilotSide.h"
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

// The memo file as one reading: the file, read for it alone, with its layout.
class DesktopMemos final : public MemoReading {
public:
    explicit DesktopMemos(std::optional<OpenMemoFile> memo) : memo_(std::move(memo)) {}

    std::vector<std::string> index() const override {
        std::vector<std::string> keys;
        if (!memo_) return keys;
        walkMemoRecords(memo_->bytes(), memo_->layout().firstTextOffset(), [&](const MemoRecordRef& r) {
            if (r.live()) keys.push_back(formatMemoKey(r.category, r.prefixOffset));
        });
        return keys;
    }
    std::optional<std::vector<std::string>> categoryNames() const override {
        if (!memo_) return std::nullopt;
        return memo_->layout().categoryNames;
    }
    std::vector<OutboxMemo> outbox(const std::vector<std::string>& index, int category) const override {
        std::vector<OutboxMemo> out;
        if (!memo_) return out;
        const ByteView data = memo_->bytes();
        for (const auto& key : index) {
            if (!inCategory(key, category)) continue;
            const MemoKey at = *parseMemoKey(key);
            // The title as the list shows it, from the record's text prefix alone.
            const auto prefix = readCountedPrefix(data, at.prefixOffset);
            const auto head = prefix ? textAt(data, prefix->textStart,
                                              std::min<std::uint64_t>(prefix->length, kMemoTitleLength))
                                     : std::nullopt;
            // The text only from a whole record of its category.
            const auto record = memo_->recordAt(at.prefixOffset, at.category);
            const auto text =
                record ? textAt(data, record->text.textStart, record->text.length) : std::nullopt;
            out.push_back({key, head ? memoTitle(*head) : std::string(), text.value_or(std::string())});
        }
        return out;
    }

private:
    std::optional<OpenMemoFile> memo_;
};

}  // namespace

std::unique_ptr<MemoReading> readDesktopMemos(const Hub& hub) {
    return std::make_unique<DesktopMemos>(OpenMemoFile::read(hub));
}

void readMemoIndex(Hub& hub) { pilotSide(hub).readMemoIndex(hub); }

void buildOutboxList(Hub& hub) { pilotSide(hub).buildOutboxList(hub); }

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

std::size_t markOutboxMemosSent(Hub& hub, const std::vector<std::string>& keys, int sentMail) {
    SentMarking how = sentMarkingOf(hub);
    how.sentMail = sentMail;
    if (!how.any() || keys.empty()) return 0;
    OpenMemoFile memo = OpenMemoFile::openForWriting(hub);
    std::size_t marked = 0;
    for (const std::string& text : keys) {
        const auto key = parseMemoKey(text);
        const auto record = key ? memo.recordAt(key->prefixOffset, key->category) : std::nullopt;
        if (!record) continue;
        markSent(memo, *record, how);
        ++marked;
    }
    memo.file().flush();
    return marked;
}

void purgeCategory(Hub& hub) { purgeCategory(hub, hub.form1.Combo1.listIndex(), hub.form1.List7.items()); }

void purgeCategory(Hub& hub, int inbox, const std::vector<std::string>& index) {
    if (inbox < 0) return;
    OpenMemoFile memo = OpenMemoFile::openForWriting(hub);
    for (const auto& key : index) {
        if (!inCategory(key, inbox)) continue;
        const auto record = memo.recordAt(parseMemoKey(key)->prefixOffset, static_cast<unsigned>(inbox));
        if (record) memo.writeByte(record->statusOffset(), kStatusDeleted);
    }
    memo.file().flush();
}

}  // namespace qb::pilot
