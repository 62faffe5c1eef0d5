#pragma once
// The export renders its messages in batches, each into text of its own, on as many processors
// as the process may use (up to eight), and writes the batches in their order: the file is the
// same however many rendered it. The batches are a list's keys in turn, kMboxBatch at a time.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"

namespace qb::cli {

inline constexpr std::size_t kMboxBatch = 1024;

struct MboxBatch {
    std::string text;                   // the batch's messages in mboxrd form
    std::vector<std::string> problems;  // what was left out or not read whole, one line each
    std::size_t messages = 0;           // written

    // Empty again, keeping the room of its text.
    void clear() {
        text.clear();
        problems.clear();
        messages = 0;
    }
};

// The keys of the messages to export, listed by one thread while others render the batches
// listed so far.
class MboxKeyList {
public:
    // Adds keys at the end; done says there are no more.
    void add(std::span<const std::uint32_t> keys, bool done);
    // Waits until batch b is listed whole (or the list has ended) and copies its keys into out,
    // or until stopped; false when the batch is past the end or the list was stopped.
    bool batch(std::size_t b, std::vector<std::uint32_t>& out);
    void stop();
    // How many keys there are (all of them once the list has ended).
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint32_t> keys_;
    bool done_ = false, stopped_ = false;
};

// How many threads the export's work is shared among: as many as the process may run on, up
// to four; one for a store of a batch or two, which workers would not pay for.
unsigned mboxWorkers(const pfc::PfcIndex& index);

// Calls each(i) for every i below count, on up to workers threads side by side (on this one
// when workers is 1); once all have stopped, the first failure is thrown here.
void forEachOnWorkers(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& each);

// Runs list, which fills the key list, on this thread while mboxWorkers threads render the
// batches listed (with one, they are rendered here, after list); hands each finished batch to
// take in order, with the keys it holds. The workers run at most a few batches ahead of take,
// so that the memory held stays small; a failure of list, take or any worker stops the others
// and is thrown here. Reads only.
void renderMboxBatches(
    const pfc::PfcBytes& file, const pfc::PfcIndex& index, const std::function<void(MboxKeyList&)>& list,
    const std::function<void(std::size_t b, std::span<const std::uint32_t>, MboxBatch&)>& take);

}  // namespace qb::cli
