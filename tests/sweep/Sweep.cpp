/*
 * Drives checks over damaged bytes and sorts how they end: a FileError is counted as an accepted
 * refusal, any other exception becomes a recorded failure. sweepDamage() feeds truncations and
 * then flips to Sweep::run(), which names the damage to a watchdog thread, runs the check and
 * clears the name again. Inside a check, step() absorbs a FileError so that later steps still run,
 * and fail() adds a complaint under the damage in progress. The watchdog is shared by the whole
 * program and follows one check at a time, so runs must not overlap or nest.
 */
#include "Sweep.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/FileError.h"

namespace qb::sweep {

namespace {

constexpr std::size_t kFailuresKept = 12;
constexpr auto kHangLimit = std::chrono::seconds(60);

// One thread for the whole program: it watches the check in progress, if any.
class Watchdog {
public:
    // Never destroyed: the watching thread runs until the program ends.
    static Watchdog& instance() {
        static Watchdog* dog = new Watchdog;
        return *dog;
    }
    void begin(const std::string& what) {
        std::lock_guard lock(mutex_);
        what_ = what;
        started_ = std::chrono::steady_clock::now();
        busy_ = true;
    }
    void end() {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }

private:
    Watchdog() : thread_([this] { watch(); }) { thread_.detach(); }
    void watch() {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            std::lock_guard lock(mutex_);
            // Looked at once a second, so a hang ends the program shortly after the 60 seconds.
            // Aborting is the only way out, as a looping check never returns to run().
            if (busy_ && std::chrono::steady_clock::now() - started_ > kHangLimit) {
                std::fprintf(stderr, "a check hangs on %s\n", what_.c_str());
                std::abort();
            }
        }
    }
    std::mutex mutex_;
    std::string what_;
    std::chrono::steady_clock::time_point started_;
    bool busy_ = false;
    // Declared last on purpose: members are built in this order, so the mutex and the flags exist
    // before the thread starts to use them.
    std::thread thread_;
};

}  // namespace

Sweep::Sweep(std::string format) : format_(std::move(format)) {}

Sweep::~Sweep() = default;

void Sweep::run(const Damage& damage, const std::function<void()>& check) {
    // Borrowed for the length of the check, so that fail() can name the damage, and cleared below
    // before the caller's object goes away.
    current_ = &damage;
    ++checked_;
    Watchdog::instance().begin(format_ + ", " + damage.description);
    try {
        check();
    } catch (const FileError&) {
        ++formatErrors_;
    } catch (const std::exception& e) {
        fail(std::string("unexpected exception: ") + e.what());
    } catch (...) {
        fail("an exception of unknown type");
    }
    Watchdog::instance().end();
    current_ = nullptr;
}

bool Sweep::step(const std::function<void()>& reader) {
    try {
        reader();
        return true;
    } catch (const FileError&) {
        ++formatErrors_;
        return false;
    }
}

void Sweep::fail(const std::string& what) {
    ++failureCount_;
    // Only the first 12 are kept as text, while the count goes on: with 40 failures the report
    // says 40 and lists 12.
    if (failures_.size() < kFailuresKept)
        failures_.push_back(format_ + ", " + (current_ ? current_->description : std::string("no damage")) +
                            ": " + what);
}

std::string Sweep::report() const {
    std::string out = format_ + ": " + std::to_string(checked_) + " damaged files, " +
                      std::to_string(failureCount_) + " failures\n";
    for (const auto& f : failures_) out += "  " + f + "\n";
    return out;
}

void sweepDamage(Sweep& sweep, const std::string& good, const FlipPlan& plan, std::size_t fileEvery,
                 const BytesCheck& inMemory, const BytesCheck& onFile) {
    std::size_t n = 0;
    auto check = [&](const Damage& damage) {
        sweep.run(damage, [&] {
            inMemory(sweep, damage.bytes);
            // n runs on from the truncations into the flips: with a fileEvery of 4, the files 0,
            // 4, 8 go to disk. When inMemory throws, neither onFile nor the counting is reached.
            if (n++ % fileEvery == 0) onFile(sweep, damage.bytes);
        });
    };
    forEachTruncation(good, 1, check);
    forEachFlip(good, plan, check);
}

std::string undamagedProblems(const std::string& format, const std::string& good, const BytesCheck& inMemory,
                              const BytesCheck& onFile) {
    Sweep clean(format + " undamaged");
    clean.run({"none", good}, [&] {
        inMemory(clean, good);
        onFile(clean, good);
    });
    return clean.formatErrors() == 0 && clean.failures().empty() ? std::string() : clean.report();
}

}  // namespace qb::sweep
