#pragma once
// While a transfer run works it lets pending window events run, so a click can land in the
// middle of it. The controls that would change what the run works on (the transfer list, the
// Pilot user and category selectors, the options, START, Update, Setup, the Setup dialog's
// buttons and AOL user list) are disabled for the run's duration: a disabled control ignores
// the user, so those clicks are refused. Each gets its own state back at the end.

#include <utility>
#include <vector>

namespace qb {

struct Hub;
class Control;

class TransferLock {
public:
    explicit TransferLock(Hub& hub);
    ~TransferLock();
    TransferLock(const TransferLock&) = delete;
    TransferLock& operator=(const TransferLock&) = delete;

private:
    Hub& hub_;
    std::vector<std::pair<Control*, bool>> saved_;
};

}  // namespace qb
