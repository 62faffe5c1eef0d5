#include "pilot/MemoIndex.h"

#include <algorithm>

#include "pilot/PilotFiles.h"
#include "pilot/format/MemoKey.h"
#include "pilot/format/MemoTitle.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

namespace {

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
        const auto prefix = readCountedPrefix(data, parseMemoKey(key)->prefixOffset);
        const auto head = prefix ? textAt(data, prefix->textStart,
                                          std::min<std::uint64_t>(prefix->length, kMemoTitleLength))
                                 : std::nullopt;
        form.List4.addItem(head ? memoTitle(*head) : std::string());
    }
}

void readOutboxMemo(Hub& hub) {
    hub.host.doEvents();
    Form1& form = hub.form1;
    const bool deleting = hub.SendingOutgoing && hub.state.DeleteSentOption != 0;
    const bool moving = hub.SendingOutgoing && hub.state.MoveSentOption != 0;
    form.List3.setListIndex(form.List4.listIndex());
    const auto key = parseMemoKey(form.List3.text());
    auto memo = OpenMemoFile::open(hub, deleting || moving ? OpenMode::ReadWrite : OpenMode::Read);
    // An empty text sends nothing: what is left of an earlier memo must not go out again.
    form.Text7.setText({});
    if (!key || !memo) return;
    const auto record = memo->recordAt(key->prefixOffset, key->category);
    if (!record) return;
    if (deleting && !memo->writeByte(record->statusOffset(), kStatusDeleted)) return;
    form.Text7.setText(*textAt(memo->bytes(), record->text.textStart, record->text.length));
    const int sentMail = form.Combo4.listIndex();
    if (moving && sentMail >= 0 && memo->writeByte(record->statusOffset(), kStatusChanged))
        memo->writeByte(record->categoryOffset(), static_cast<std::uint8_t>(sentMail));
}

void purgeCategory(Hub& hub) {
    const int inbox = hub.form1.Combo1.listIndex();
    auto memo = OpenMemoFile::open(hub, OpenMode::ReadWrite);
    if (!memo || inbox < 0) return;
    for (const auto& key : hub.form1.List7.items()) {
        if (!inCategory(key, inbox)) continue;
        const auto record = memo->recordAt(parseMemoKey(key)->prefixOffset, static_cast<unsigned>(inbox));
        if (record && !memo->writeByte(record->statusOffset(), kStatusDeleted)) return;
    }
}

}  // namespace qb::pilot
