// The status and category writes of the memo file, through the main window's lists as the
// program makes them: purging the InBox category, marking OutBox memos sent in one go, and
// fetching OutBox memos one by one, marked as they are fetched while a transfer hands them on
// (the List4 click), or only read (the run's fetch).
//
// The lists are built from the file as it was (the memo index, the OutBox list); the file may
// have changed since, as when the Pilot Desktop edited it in between. What is written must then
// follow the file as it is at the write: a memo file that cannot take a write is refused (the
// purge and the batch marking throw FileError, the fetch hands on nothing) with the file byte
// for byte as it was; otherwise a key is written through only where it names one of the file's
// records, of the key's category, and each such record has its status byte set to deleted
// (purge, Delete sent mail) or to changed with the SentMail category (Move sent mail), and no
// other byte changes. The fetched text is that record's text. Read back, the file can still take
// a write and holds the same memos with the statuses and categories that were written.
//
// Framing: an operation byte (low two bits: 0 purge, 1 mark sent, 2 fetch while sending, 3 fetch
// only; bit 2 Delete sent mail, bit 3 Move sent mail, bit 4 the file changes before the write);
// three bytes that choose the InBox, OutBox and SentMail categories (modulo the number of
// categories + 1, the last meaning no selection); a count byte (low three bits) and that many
// OutBox list entries; with bit 4 a length word and the file the lists are built from; then the
// memo file of the sample user's directory at the write.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "pilot/MemoCategories.h"
#include "pilot/MemoIndex.h"
#include "pilot/format/MemoFileIntegrity.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoKey.h"
#include "pilot/format/MemoRecords.h"
#include "platform/FileError.h"
#include "platform/RecordingHost.h"
#include "samples/MemoPadBuilder.h"
#include "samples/SampleContent.h"
#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "ui/forms/Hub.h"

using namespace qb;
using namespace qb::pilot;

namespace {

// The sample installation's first Pilot user, whose memo file is one of the seeds.
constexpr std::string_view kUser = samples::kSampleBobPilotDirectory;

enum Operation { Purge = 0, MarkSent = 1, FetchSending = 2, FetchOnly = 3 };

// The records of a file that can take a write, by the offset of their text prefix.
using Records = std::map<std::uint64_t, MemoRecordRef>;

std::optional<Records> recordsOfUsable(const std::string& file) {
    try {
        const MemoFileLayout layout = readMemoFileLayout(bytesOf(file), kUser);
        requireSoundMemoRecords(bytesOf(file), layout);
        Records out;
        for (const MemoRecordRef& r : readMemoRecords(bytesOf(file), layout.firstTextOffset()))
            out[r.prefixOffset] = r;
        return out;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void select(ComboBox& list, std::uint8_t choice) {
    const int index = choice % static_cast<int>(list.count() + 1);
    list.setListIndex(index == static_cast<int>(list.count()) ? -1 : index);
}

// What a write is expected to do: the file, its records, and the bytes written so far.
struct Model {
    std::string bytes;
    std::optional<Records> records;

    // The record a key may be written through: one of the file's, of the key's category now.
    MemoRecordRef* target(const std::string& key) {
        const auto parsed = parseMemoKey(key);
        if (!records || !parsed) return nullptr;
        const auto it = records->find(parsed->prefixOffset);
        return it != records->end() && it->second.category == parsed->category ? &it->second : nullptr;
    }
    void setStatus(MemoRecordRef& r, std::uint8_t status) {
        r.status = status;
        bytes[r.statusOffset()] = static_cast<char>(status);
    }
    void setCategory(MemoRecordRef& r, std::uint8_t category) {
        r.category = category;
        bytes[r.categoryOffset()] = static_cast<char>(category);
    }
    void markSent(MemoRecordRef& r, bool deleting, bool moving, int sentMail) {
        if (deleting) setStatus(r, kStatusDeleted);
        if (moving && sentMail >= 0) {
            setStatus(r, kStatusChanged);
            setCategory(r, static_cast<std::uint8_t>(sentMail));
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FrameReader in(data, size);
    const std::uint8_t op = in.byte();
    const auto operation = static_cast<Operation>(op & 3);
    const bool deleteSent = (op & 4) != 0, moveSent = (op & 8) != 0, changed = (op & 16) != 0;
    const std::uint8_t inbox = in.byte(), outbox = in.byte(), sentMail = in.byte();
    std::vector<std::size_t> entries(in.byte() & 7);
    for (auto& e : entries) e = in.byte();
    const std::string indexed = changed ? in.longText() : std::string();
    const std::string atWrite = in.rest();

    const auto dir = fuzz::freshDirectory("memo_marks");
    const auto memoFile = dir / "pilot" / std::string(kUser) / "memopad" / "memopad.dat";
    std::filesystem::create_directories(memoFile.parent_path());
    fuzz::writeWhole(memoFile, changed ? indexed : atWrite);

    RecordingHost host;
    Settings settings(dir / "quillbay.ini");
    Hub hub(host, settings);
    Form1& form = hub.form1;
    hub.state.PilotDir = (dir / "pilot").string() + "/";
    hub.state.DeleteSentOption = deleteSent ? 1 : 0;
    hub.state.MoveSentOption = moveSent ? 1 : 0;
    form.List5.addItem(std::string(kUser));
    form.Combo2.addItem("UserA");
    form.Combo2.setListIndex(0);
    loadCategories(hub);
    select(form.Combo1, inbox);
    select(form.Combo3, outbox);
    select(form.Combo4, sentMail);
    readMemoIndex(hub);
    buildOutboxList(hub);
    if (changed) fuzz::writeWhole(memoFile, atWrite);

    Model model{atWrite, recordsOfUsable(atWrite)};
    switch (operation) {
        case Purge: {
            const int category = form.Combo1.listIndex();
            try {
                purgeCategory(hub);
            } catch (const FileError&) {
                QB_FUZZ_CHECK(fuzz::readWhole(memoFile) == atWrite);
                QB_FUZZ_CHECK(!model.records && category >= 0);
                return 0;
            }
            QB_FUZZ_CHECK(model.records || category < 0);
            if (category < 0) break;
            for (const auto& key : form.List7.items()) {
                const auto parsed = parseMemoKey(key);
                if (!parsed || parsed->category != static_cast<unsigned>(category)) continue;
                if (MemoRecordRef* r = model.target(key)) model.setStatus(*r, kStatusDeleted);
            }
            break;
        }
        case MarkSent: {
            const bool any = deleteSent || moveSent;
            std::size_t marked = 0;
            try {
                // An entry past the list stands for a key that names no memo.
                std::vector<std::string> keys;
                for (const std::size_t e : entries)
                    keys.push_back(e < form.List3.count() ? form.List3.item(e) : std::string());
                marked = markOutboxMemosSent(hub, keys, form.Combo4.listIndex());
            } catch (const FileError&) {
                QB_FUZZ_CHECK(fuzz::readWhole(memoFile) == atWrite);
                QB_FUZZ_CHECK(!model.records && any && !entries.empty());
                return 0;
            }
            std::size_t expectedMarked = 0;
            if (any && !entries.empty()) {
                QB_FUZZ_CHECK(model.records);
                for (const std::size_t e : entries) {
                    MemoRecordRef* r = e < form.List3.count() ? model.target(form.List3.item(e)) : nullptr;
                    if (!r) continue;
                    model.markSent(*r, deleteSent, moveSent, form.Combo4.listIndex());
                    ++expectedMarked;
                }
            }
            QB_FUZZ_CHECK(marked == expectedMarked);
            break;
        }
        case FetchSending:
        case FetchOnly: {
            hub.SendingOutgoing = operation == FetchSending;
            const bool writing = hub.SendingOutgoing && (deleteSent || moveSent);
            // The run fetches without marking; the List4 click marks while a run sends.
            const auto fetch = operation == FetchOnly ? fetchOutboxMemo : readOutboxMemo;
            // A fetch that only reads takes the file as it is; only a sound one is modelled.
            const bool modelled = writing || model.records;
            for (const std::size_t e : entries) {
                form.List4.setListIndex(form.List4.count() ? static_cast<int>(e % form.List4.count()) : -1);
                fetch(hub);
                MemoRecordRef* r = model.target(form.List3.text());
                if (!modelled) continue;
                if (!r) {
                    QB_FUZZ_CHECK(form.Text7.text().empty());
                    continue;
                }
                QB_FUZZ_CHECK(form.Text7.text() == atWrite.substr(r->text.textStart, r->text.length));
                if (writing) model.markSent(*r, deleteSent, moveSent, form.Combo4.listIndex());
            }
            break;
        }
    }
    const std::string after = fuzz::readWhole(memoFile).value();
    QB_FUZZ_CHECK(after == model.bytes);
    // A file that took writes can take the next ones, and reads back as written.
    if (model.records) {
        const auto now = recordsOfUsable(after);
        QB_FUZZ_CHECK(now && now->size() == model.records->size());
        for (const auto& [prefix, r] : *now) {
            const MemoRecordRef& m = model.records->at(prefix);
            QB_FUZZ_CHECK(r.status == m.status && r.category == m.category && r.text.length == m.text.length);
        }
    }
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using samples::MemoPadBuilder;
    // The sample user's file: categories 1 InBox, 2 OutBox, 3 SentMail and two more.
    const std::string file = samples::sample::bobMemoPad();
    // The Pilot Desktop edited the file: other memos, every record somewhere else.
    MemoPadBuilder edited{std::string(kUser)};
    edited.addCategory("InBox", "In").addCategory("OutBox", "Out").addCategory("SentMail", "Sent");
    edited.addMemo("new memo in front", 2).addMemo("To: kim@example.com\r\nDinner?", 2).addMemo("read", 1, 2);
    MemoPadBuilder torn = edited;
    torn.setFieldCount(6 * 2);

    const auto framed = [](std::uint8_t op, std::uint8_t in, std::uint8_t out, std::uint8_t sent,
                           const std::vector<std::uint8_t>& entries, const std::string& memoFile,
                           const std::string& indexed = {}) {
        fuzz::FrameWriter w;
        w.byte(op).byte(in).byte(out).byte(sent).byte(static_cast<std::uint8_t>(entries.size()));
        for (const auto e : entries) w.byte(e);
        if (op & 16) w.longText(indexed);
        return w.with(memoFile);
    };
    return {
        framed(Purge, 1, 2, 3, {}, file),
        framed(Purge, 1, 2, 3, {}, torn.build()),
        framed(MarkSent | 4, 1, 2, 3, {0, 1, 0}, file),
        framed(MarkSent | 8, 1, 2, 3, {1, 0}, file),
        framed(MarkSent | 4 | 8, 1, 2, 4, {0, 1}, file),  // no SentMail selected
        framed(FetchSending | 8, 1, 2, 3, {0, 1, 1}, file),
        framed(FetchSending | 4 | 16, 1, 2, 3, {0, 1}, edited.build(), file),
        framed(FetchOnly, 1, 2, 3, {1, 0}, file),
        framed(Purge | 16, 1, 2, 3, {}, edited.build(), file),
    };
}
