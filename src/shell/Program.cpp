/*
 * Builds the program's parts in declaration order, the hub first because the mail store, browser
 * and transfer run take it.
 */
#include "shell/Program.h"

#include "pilot/HotSyncSetup.h"

namespace qb {

Program::Program(Host& host, Settings& settings)
    : hub_(host, settings), pfc_(hub_), browser_(hub_, pfc_), transfer_(hub_, pfc_), scheduler_(*this) {}

void Program::checkHotSyncSetup() {
    pilot::checkHotSyncSetup(hub_, [this] { browser_.restoreLastFolder(); });
}

}  // namespace qb
