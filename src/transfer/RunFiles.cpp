/*
 * Takes the installation lock before visiting the kept bytes of the store and the memo file,
 * because members initialise in declaration order.
 */
#include "transfer/RunFiles.h"

#include "ui/forms/Hub.h"

namespace qb {

RunFiles::RunFiles(Hub& hub, PfcStore& pfc)
    : hub_(hub),
      pfc_(pfc),
      side_(pilot::pilotSide(hub)),
      installation_(InstallationLock::acquire(hub, pfc, side_)),
      storeBytes_(pfc.keptFile()),
      memoBytes_(hub.memoFile) {}

std::unique_ptr<pilot::MemoReading> RunFiles::memos() const { return side_.readMemos(hub_); }

}  // namespace qb
