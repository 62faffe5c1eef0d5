#pragma once
// A transfer never works on a mail store that is damaged: the messages it would choose, mark or
// link to could be the wrong ones, and a run that carried part of the mail would say it went
// through. The views show what they could read; the run checks before it starts.

#include <optional>

#include "transfer/TransferRun.h"

namespace qb {

class Host;
class PfcStore;

// The failure that stops the run when the store (scanned afresh if it changed, its folder tree
// and every folder's chain walked) is damaged or cannot be read, naming the file and the offset,
// after the numbered message that tells the user; nothing when it reads whole. Only for a run
// with an AOL directory.
std::optional<TransferFailure> storeDamage(PfcStore& pfc, Host& host);

}  // namespace qb
