/*
 * Passes each noted file change to one recorder shared by the whole process, and holds the switch
 * for pretended syncs.
 */
#include "platform/FileOpLog.h"

#include <atomic>
#include <mutex>

namespace qb::fileops {
namespace {
std::atomic<bool> gRecording{false};
std::atomic<bool> gPretend{false};
std::mutex gMutex;
std::function<void(const Op&)> gRecorder;
}  // namespace

void record(std::function<void(const Op&)> recorder) {
    const std::lock_guard lock(gMutex);
    gRecorder = std::move(recorder);
    gRecording = static_cast<bool>(gRecorder);
}

bool recording() { return gRecording; }

void pretendSyncs(bool on) { gPretend = on; }
bool syncsPretended() { return gPretend; }

namespace {
void tell(const Op& op) {
    // The lock is held during the call, so operations reach the recorder one at a time, and it
    // must not call note or record itself.
    const std::lock_guard lock(gMutex);
    // Tested again, as record may have emptied it since the caller read gRecording.
    if (gRecorder) gRecorder(op);
}
}  // namespace

void note(Kind kind, const std::string& path, const std::string& to, std::uint64_t offset) {
    if (gRecording) tell({kind, path, to, offset, {}});
}

void noteWrite(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (gRecording)
        tell({Kind::Write,
              path,
              {},
              offset,
              std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
}

}  // namespace qb::fileops
