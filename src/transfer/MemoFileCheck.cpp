/*
 * Both checks look up the hub's Pilot side on each call and let its errors through.
 */
#include "transfer/MemoFileCheck.h"

#include "pilot/PilotSide.h"
#include "ui/forms/Hub.h"

namespace qb {

void checkMemoFileWritable(const Hub& hub) { pilot::pilotSide(hub).checkWritable(hub); }

void checkMemoFileReadable(const Hub& hub) { pilot::pilotSide(hub).checkReadable(hub); }

}  // namespace qb
