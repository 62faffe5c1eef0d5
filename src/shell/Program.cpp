/*
 * Builds the program's parts around one hub and has the HotSync check restore the last folder as
 * its callback.
 */
#include "shell/Program.h"

#include "pilot/HotSyncSetup.h"

namespace qb {

// hub_ must stay declared first: the members after it are constructed from it.
Program::Program(Host& host, Settings& settings)
    : hub_(host, settings), pfc_(hub_), browser_(hub_, pfc_), transfer_(hub_, pfc_), scheduler_(*this) {}

StoreReadFailure Program::checkHotSyncSetup() {
    StoreReadFailure failure;
    pilot::checkHotSyncSetup(hub_, [this, &failure] { failure = browser_.restoreLastFolder(); });
    return failure;
}

}  // namespace qb
