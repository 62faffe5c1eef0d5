#include "app/cli/Mbox.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/MailDate.h"
#include "app/cli/MailHeader.h"

namespace qb::cli {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kNewsMarker = "AOLNewsProfiles";
constexpr std::string_view kBodyHeaders = "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n";
// RFC 5322 allows at most 998 characters a line; a body with longer lines, or with NUL (which
// no line may hold), goes quoted-printable.
constexpr std::size_t kLongestLine = 998;
constexpr std::size_t kQuotedLine = 76;

// The body's lines without their line breaks.
template <typename Visit>
void eachLine(std::string_view body, Visit&& visit) {
    for (std::size_t pos = 0; pos < body.size();) {
        const void* lf = std::memchr(body.data() + pos, '\n', body.size() - pos);
        const std::size_t end =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - body.data()) : body.size();
        std::string_view line = body.substr(pos, end - pos);
        if (line.ends_with('\r')) line.remove_suffix(1);
        visit(line);
        pos = end + 1;
    }
}

// One line quoted-printable, in lines of at most 76 characters joined by soft breaks. No line
// of the file starts with "From " or ">" (their first character is encoded), so the mbox needs
// no quoting of its own there, and NUL is left out.
void appendQuotedPrintableLine(std::string& out, std::string_view line) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == 0) continue;
        const bool last = i + 1 == line.size();
        const bool encode = c == '=' || c >= 0x7F || (c < 0x20 && c != '\t') ||
                            ((c == ' ' || c == '\t') && last) || (width == 0 && (c == 'F' || c == '>'));
        const std::size_t n = encode ? 3 : 1;
        if (width + n > kQuotedLine - 1) {
            out += "=\n";
            width = 0;
        }
        if (encode || (width == 0 && (c == 'F' || c == '>'))) {
            out += '=';
            out += kHex[c >> 4];
            out += kHex[c & 15];
            width += 3;
        } else {
            out += static_cast<char>(c);
            ++width;
        }
    }
    out += '\n';
}

bool isFromLine(std::string_view line) {
    if (line.empty() || (line.front() != 'F' && line.front() != '>')) return false;
    const std::size_t quotes = line.find_first_not_of('>');
    return quotes != std::string_view::npos && line.substr(quotes).starts_with("From ");
}

// The body in 8 bits: its lines ended by a line feed alone, those that look like a From line
// quoted. False, with out left as it was, for a body that must go quoted-printable: one that
// holds NUL or a line longer than a line may be.
bool appendEightBitBody(std::string& out, std::string_view body) {
    if (std::memchr(body.data(), '\0', body.size()) != nullptr) return false;
    const std::size_t mark = out.size();
    bool fits = true;
    eachLine(body, [&](std::string_view line) {
        fits = fits && line.size() <= kLongestLine;
        if (!fits) return;
        if (isFromLine(line)) out += '>';
        out.append(line);
        out += '\n';
    });
    if (!fits) out.resize(mark);
    return fits;
}

}  // namespace

void appendMboxMessage(std::string& out, const MboxHeaders& headers, const pfc::RenderedMessage& rendered,
                       HeaderScratch& scratch) {
    const auto date = parseStoreDate(headers.date);
    // The From header, read first for the address of the From line that goes before it.
    std::string& fromHeader = scratch.line;
    fromHeader.clear();
    appendAddressHeader(fromHeader, "From", headers.from, scratch);
    out += "From ";
    // The sender's first address, else the mailer's.
    out += scratch.firstAddress.empty() ? std::string_view("MAILER-DAEMON") : scratch.firstAddress;
    // The epoch for a message without date.
    out += ' ';
    appendFromLineDate(
        out,
        date.value_or(StoreDate{
            .year = 1970, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0, .zoneMinutes = {}}));
    out += '\n';
    out += fromHeader;
    // A newsgroup posting is addressed to its group.
    if (headers.from.find(kNewsMarker) != std::string_view::npos)
        appendHeaderLine(out, "Newsgroups", headers.to, scratch);
    else
        appendAddressHeader(out, "To", headers.to, scratch);
    appendAddressHeader(out, "Cc", headers.cc, scratch);
    appendHeaderLine(out, "Subject", headers.subject, scratch);
    if (date) {
        out += "Date: ";
        appendDateHeaderValue(out, *date);
        out += '\n';
    }
    // How mail programs keep "read" in an mbox.
    if (pfc::isReadStatus(headers.status)) out += "Status: RO\n";
    out += kBodyHeaders;
    const std::string_view body =
        std::string_view(rendered.text).substr(std::min(rendered.bodyStart, rendered.text.size()));
    // Most bodies go as they are; the rest is undone and written quoted-printable.
    const std::size_t mark = out.size();
    out += "Content-Transfer-Encoding: 8bit\n\n";
    if (!appendEightBitBody(out, body)) {
        out.resize(mark);
        out += "Content-Transfer-Encoding: quoted-printable\n\n";
        eachLine(body, [&](std::string_view line) { appendQuotedPrintableLine(out, line); });
    }
    out += '\n';
}

void appendMboxMessage(std::string& out, const MboxHeaders& headers, const pfc::RenderedMessage& rendered) {
    HeaderScratch scratch;
    appendMboxMessage(out, headers, rendered, scratch);
}

namespace {

// The messages are rendered in batches, each into text of its own, on as many processors as
// the process may use (up to kMostWorkers); the batches are written out in their order, so the
// file is the same however many rendered it.
constexpr std::size_t kBatch = 1024;
constexpr unsigned kMostWorkers = 4;

struct Batch {
    std::string text;
    std::vector<std::string> problems;
    std::size_t messages = 0;

    // Empty again, keeping the room of its text.
    void clear() {
        text.clear();
        problems.clear();
        messages = 0;
    }
};

// Renders batches one after another, keeping its room from one message to the next.
class BatchWriter {
public:
    BatchWriter(const pfc::PfcBytes& file, const pfc::PfcIndex& index)
        // The header lines are the mbox's own.
        : file_(file), renderer_(file, index, pfc::RenderedParts::Body) {}

    void write(std::span<const std::uint32_t> keys, Batch& batch) {
        renderer_.renderEach(keys, [&](std::size_t i, const pfc::RenderedMessage& rendered) {
            const auto key = [&] { return "message " + pfc::keyText(keys[i]); };
            // A message that rendered was read from its content record, whose fields the
            // renderer keeps.
            const pfc::ContentFields& fields = renderer_.fields();
            MboxHeaders headers{.status = 0,
                                .date = fields.date,
                                .from = fields.from,
                                .to = fields.to,
                                .cc = fields.cc,
                                .subject = fields.subject};
            try {
                headers.status = pfc::recordStatus(file_, pfc::offsetOfKey(keys[i]));
            } catch (const pfc::PfcError&) {
                // The renderer names the damage.
            }
            if (!pfc::isMailStatus(headers.status) || !rendered.titleLine) {
                batch.problems.push_back(
                    key() + " is no readable mail and was left out" +
                    (rendered.damage ? ": " + std::string(rendered.damage->what()) : ""));
                return;
            }
            if (rendered.damage)
                batch.problems.push_back(
                    key() + " is written as far as it could be read: " + rendered.damage->what());
            appendMboxMessage(batch.text, headers, rendered, scratch_);
            ++batch.messages;
        });
    }

private:
    const pfc::PfcBytes& file_;
    pfc::MessageRenderer renderer_;
    HeaderScratch scratch_;
};

unsigned processorsToUse() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

// The keys of the messages to export, listed by one thread while others render the batches
// listed so far.
class KeyList {
public:
    // Adds keys at the end; done says there are no more.
    void add(std::span<const std::uint32_t> keys, bool done) {
        {
            const std::lock_guard lock(mutex_);
            keys_.insert(keys_.end(), keys.begin(), keys.end());
            done_ = done;
        }
        changed_.notify_all();
    }
    // Waits until batch b is listed whole (or the list has ended) and copies its keys into out,
    // or until stopped; false when the batch is past the end or the list was stopped.
    bool batch(std::size_t b, std::vector<std::uint32_t>& out) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || done_ || keys_.size() >= (b + 1) * kBatch; });
        const std::size_t first = b * kBatch;
        if (stopped_ || first >= keys_.size()) return false;
        const std::size_t end = std::min(keys_.size(), first + kBatch);
        out.assign(keys_.begin() + static_cast<std::ptrdiff_t>(first),
                   keys_.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    }
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }
    // Once the list has ended.
    std::size_t size() const {
        const std::lock_guard lock(mutex_);
        return keys_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint32_t> keys_;
    bool done_ = false, stopped_ = false;
};

// Renders the batches of keys on workers threads (none: on this one, after list), while list
// fills keys on this thread; hands each finished batch to take in order. The workers run at
// most a few batches ahead of take, so that the memory held stays small; a failure in any of
// them stops the others and is thrown here.
void renderBatches(const pfc::PfcBytes& file, const pfc::PfcIndex& index, unsigned workers,
                   const std::function<void(KeyList&)>& list,
                   const std::function<void(std::size_t, std::span<const std::uint32_t>, Batch&)>& take) {
    KeyList keys;
    if (workers <= 1) {
        list(keys);
        BatchWriter writer(file, index);
        Batch batch;
        std::vector<std::uint32_t> batchKeys;
        for (std::size_t b = 0; keys.batch(b, batchKeys); ++b) {
            batch.clear();
            writer.write(batchKeys, batch);
            take(b, batchKeys, batch);
        }
        return;
    }
    // Batch b is rendered into slot b % ahead, whose room the batches before it left.
    const std::size_t ahead = 2 * std::size_t{workers};
    struct Slot {
        std::vector<std::uint32_t> keys;
        Batch batch;
        std::optional<std::size_t> done;  // the batch the slot holds, once rendered
        bool end = false;                 // the batch is past the end of the list
    };
    std::vector<Slot> slots(ahead);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t claimed = 0, taken = 0;
    bool stop = false;
    std::exception_ptr failure;
    const auto work = [&] {
        BatchWriter writer(file, index);
        for (;;) {
            std::size_t b = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || claimed < taken + ahead; });
                if (stop) return;
                b = claimed++;
            }
            Slot& slot = slots[b % ahead];
            bool end = false;
            try {
                slot.batch.clear();
                end = !keys.batch(b, slot.keys);
                if (!end) writer.write(slot.keys, slot.batch);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                stop = true;
                changed.notify_all();
                return;
            }
            {
                const std::lock_guard lock(mutex);
                slot.end = end;
                slot.done = b;
            }
            changed.notify_all();
            if (end) return;
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers);
        // Declared after the threads, so that it stops them before they are joined, also when
        // list or take throws.
        struct Stopper {
            std::mutex& mutex;
            std::condition_variable& changed;
            bool& stop;
            KeyList& keys;
            ~Stopper() {
                {
                    const std::lock_guard lock(mutex);
                    stop = true;
                }
                changed.notify_all();
                keys.stop();
            }
        } stopper{mutex, changed, stop, keys};
        for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
        list(keys);
        for (std::size_t b = 0;; ++b) {
            Slot& slot = slots[b % ahead];
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return slot.done == b || stop; });
                if (slot.done != b || slot.end) break;
            }
            take(b, slot.keys, slot.batch);
            {
                const std::lock_guard lock(mutex);
                ++taken;
            }
            changed.notify_all();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

MboxExport exportMbox(const pfc::PfcBytes& file, const pfc::PfcIndex& index, const pfc::FolderTree& tree,
                      const std::vector<std::size_t>& folders,
                      const std::function<void(std::string_view)>& sink,
                      const std::function<void(std::size_t, std::size_t)>& onMessage) {
    MboxExport result;
    std::size_t total = 0;
    const auto list = [&](KeyList& keys) {
        std::vector<std::uint32_t> folderKeys;
        for (std::size_t f = 0; f < folders.size(); ++f) {
            const pfc::FolderListing listing =
                pfc::listFolderItems(file, index, tree.folderTable[folders[f]]);
            folderKeys.clear();
            for (const pfc::ListedItem& item : listing.items) folderKeys.push_back(item.key);
            if (listing.damage)
                result.problems.push_back("folder " + std::to_string(folders[f]) +
                                          " breaks off: " + listing.damage->what());
            keys.add(folderKeys, f + 1 == folders.size());
        }
        if (folders.empty()) keys.add({}, true);
        total = keys.size();
    };
    // A store of a batch or two is rendered on this thread: workers would not pay for their start.
    const unsigned workers =
        index.recordedCount() < 2 * kBatch ? 1 : std::min(kMostWorkers, processorsToUse());
    renderBatches(file, index, workers, list,
                  [&](std::size_t b, std::span<const std::uint32_t> keys, Batch& batch) {
                      if (onMessage)
                          for (std::size_t i = 0; i < keys.size(); ++i) onMessage(b * kBatch + i + 1, total);
                      for (std::string& problem : batch.problems)
                          result.problems.push_back(std::move(problem));
                      result.messages += batch.messages;
                      if (!batch.text.empty()) sink(batch.text);
                  });
    return result;
}

}  // namespace qb::cli
