#pragma once
// Runs a check over damaged files and collects what went wrong. A check may end with the
// format's own error (a FileError: the file is damaged, and says where); any other exception is
// a fault of the reader. A watchdog ends the program, naming the damage, when one check runs
// for more than a minute: a reader that loops on a damaged file must not hang the suite.

#include <functional>
#include <string>
#include <vector>

#include "Damage.h"

namespace qb::sweep {

class Sweep {
public:
    explicit Sweep(std::string format);
    ~Sweep();
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    // Runs check on the damage; records a failure for an exception other than FileError, and
    // for every complaint the check makes through fail().
    void run(const Damage& damage, const std::function<void()>& check);
    // A broken promise found by a check (a write by a read-only operation ...).
    void fail(const std::string& what);
    // Runs one step of a check: false when it ended with the format's own error, so that a
    // check can go on with its other readers. Other exceptions go up to run().
    bool step(const std::function<void()>& reader);

    std::size_t checked() const { return checked_; }
    std::size_t formatErrors() const { return formatErrors_; }
    // The first failures, each with its damage; empty when every check held.
    const std::vector<std::string>& failures() const { return failures_; }
    std::string report() const;

private:
    std::string format_;
    const Damage* current_ = nullptr;
    std::size_t checked_ = 0;
    std::size_t formatErrors_ = 0;
    std::size_t failureCount_ = 0;
    std::vector<std::string> failures_;
};

using BytesCheck = std::function<void(Sweep&, const std::string&)>;

// Every truncation of good and the flip rounds of plan: inMemory on each damaged file, and
// onFile (the slower operations on files) on every fileEvery-th of them as well.
void sweepDamage(Sweep& sweep, const std::string& good, const FlipPlan& plan, std::size_t fileEvery,
                 const BytesCheck& inMemory, const BytesCheck& onFile);

// Runs both checks on the undamaged file: not a single error, so that a sweep whose readers
// refuse even the good file cannot pass unnoticed. Returns the report when something went wrong.
std::string undamagedProblems(const std::string& format, const std::string& good, const BytesCheck& inMemory,
                              const BytesCheck& onFile);

}  // namespace qb::sweep
