/*
 * Turns a list of message keys into batches of mbox text on several threads and hands the batches
 * over in list order. The calling thread fills a key list and then takes the batches, while each
 * worker claims the next batch number, waits for its keys, renders it into one of a ring of slots
 * and marks the slot done. The slots, the claimed and taken counts and the first failure are
 * guarded by one mutex; the key list has a lock of its own. A small store goes through the same
 * steps on the calling thread alone.
 */
#include "app/cli/MboxBatches.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/Mbox.h"

namespace qb::cli {

namespace {

// Beyond eight the main thread, which lists the folders and writes the batches in order, is what
// the others wait for, and each more worker holds its batches too (the large store: 33 ms with
// four, 26 ms with eight, 28 ms with sixteen, 28, 32 and 40 MB).
constexpr unsigned kMostWorkers = 8;

// Renders batches one after another, keeping its room from one message to the next.
class BatchWriter {
public:
    BatchWriter(const pfc::PfcBytes& file, const pfc::PfcIndex& index)
        // The header lines are the mbox's own.
        : file_(file), renderer_(file, index, pfc::RenderedParts::Body) {}

    void write(std::span<const std::uint32_t> keys, MboxBatch& batch) {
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
            // Both tests are needed: the status must be a mail code and the rendering must have
            // got as far as a title line. Anything else becomes a problem line and adds neither
            // text nor count.
            if (!pfc::isMailStatus(headers.status) || !rendered.titleLine) {
                batch.problems.push_back(
                    key() + " is no readable mail and was left out" +
                    (rendered.damage ? ": " + std::string(rendered.damage->what()) : ""));
                return;
            }
            // Damage alone does not drop a message: what was rendered is still written and
            // counted, and the problem line says that it is incomplete.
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

// Counts the processors in the process's affinity mask, which can be fewer than the machine has.
// When the mask cannot be read the answer is 1, which leads to the path without threads.
unsigned processorsToUse() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

}  // namespace

// The last call has to pass done as true, with no keys if need be; without it a reader of a partly
// filled batch keeps waiting until stop.
void MboxKeyList::add(std::span<const std::uint32_t> keys, bool done) {
    {
        const std::lock_guard lock(mutex_);
        keys_.insert(keys_.end(), keys.begin(), keys.end());
        done_ = done;
    }
    changed_.notify_all();
}

bool MboxKeyList::batch(std::size_t b, std::vector<std::uint32_t>& out) {
    std::unique_lock lock(mutex_);
    // With 2500 keys and the list ended, batch 2 starts at 2048 and gets the last 452 keys, and
    // batch 3 would start at 3072 and returns false. Before the end, batch 2 is not given out
    // until 3072 keys are there.
    changed_.wait(lock, [&] { return stopped_ || done_ || keys_.size() >= (b + 1) * kMboxBatch; });
    const std::size_t first = b * kMboxBatch;
    if (stopped_ || first >= keys_.size()) return false;
    const std::size_t end = std::min(keys_.size(), first + kMboxBatch);
    // The keys are copied under the lock, since a later add may move the vector's storage while
    // the caller is still rendering.
    out.assign(keys_.begin() + static_cast<std::ptrdiff_t>(first),
               keys_.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

void MboxKeyList::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

std::size_t MboxKeyList::size() const {
    const std::lock_guard lock(mutex_);
    return keys_.size();
}

unsigned mboxWorkers(const pfc::PfcIndex& index) {
    // The limit is 2048 recorded entries: 2047 give one worker, 2048 as many as the processors
    // allow, up to kMostWorkers.
    return index.recordedCount() < 2 * kMboxBatch ? 1 : std::min(kMostWorkers, processorsToUse());
}

// Each index is handed out once by the shared counter, in no fixed order of completion. After a
// failure no new index is started, but calls already running finish; the failure kept is the first
// one caught, not the one of the lowest index.
void forEachOnWorkers(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& each) {
    if (workers <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) each(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::exception_ptr failure;
    {
        std::vector<std::jthread> threads;
        const auto work = [&] {
            for (std::size_t i = next++; i < count && !failed; i = next++) {
                try {
                    each(i);
                } catch (...) {
                    const std::lock_guard lock(mutex);
                    if (!failure) failure = std::current_exception();
                    failed = true;
                }
            }
        };
        for (std::size_t w = 0; w < std::min<std::size_t>(workers, count); ++w) threads.emplace_back(work);
    }
    // The threads were joined at the end of the block above, so failure is read here without the
    // lock.
    if (failure) std::rethrow_exception(failure);
}

void renderMboxBatches(
    const pfc::PfcBytes& file, const pfc::PfcIndex& index, const std::function<void(MboxKeyList&)>& list,
    const std::function<void(std::size_t, std::span<const std::uint32_t>, MboxBatch&)>& take) {
    const unsigned workers = mboxWorkers(index);
    MboxKeyList keys;
    if (workers <= 1) {
        // The list is filled completely before the first batch is asked for. It must have been
        // marked done, because batch would otherwise wait on this very thread, with no other to
        // wake it.
        list(keys);
        BatchWriter writer(file, index);
        MboxBatch batch;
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
    // A slot belongs to the worker that claimed its batch until done is set, and then to the
    // calling thread until taken goes up. With eight workers there are 16 slots: batch 17 uses
    // slot 1 and can be claimed only once batches 0 and 1 have been taken.
    struct Slot {
        std::vector<std::uint32_t> keys;
        MboxBatch batch;
        // Holding the batch number instead of a flag means that nothing has to be reset: a slot
        // still showing batch 1 is not mistaken for batch 17.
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
                // This bound keeps a worker from overwriting a slot whose batch has not been taken
                // yet.
                changed.wait(lock, [&] { return stop || claimed < taken + ahead; });
                if (stop) return;
                b = claimed++;
            }
            Slot& slot = slots[b % ahead];
            bool end = false;
            try {
                slot.batch.clear();
                // A stopped list also returns false, so the worker leaves by the same way as at
                // the end of the list.
                end = !keys.batch(b, slot.keys);
                if (!end) writer.write(slot.keys, slot.batch);
            } catch (...) {
                // Only the first failure is kept. Setting stop ends the workers waiting for a slot
                // and the calling thread's wait; workers waiting for keys are released by the
                // Stopper.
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
            MboxKeyList& keys;
            // Both wake-ups are needed, as a worker may be waiting either for a free slot or, on
            // the key list's own condition, for keys. Missing one would leave the join waiting.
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
                // done is looked at before stop, so batches already rendered are still taken in
                // order after a later one failed; the loop ends at the first one that is not
                // ready.
                if (slot.done != b || slot.end) break;
            }
            // Runs without the lock, so that workers go on rendering while the batch is written.
            // The slot cannot be claimed again before taken goes up below.
            take(b, slot.keys, slot.batch);
            {
                const std::lock_guard lock(mutex);
                ++taken;
            }
            changed.notify_all();
        }
    }
    // Reached when list and take returned normally; an exception from either has already left the
    // function, after the threads were joined.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace qb::cli
