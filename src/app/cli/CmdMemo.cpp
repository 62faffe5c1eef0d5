// quillbay-cli memo: the text of one memo of the current Pilot user.
#include <string>

#include "app/cli/PilotSession.h"
#include "pilot/JPilotSide.h"
#include "pilot/PilotSide.h"
#include "pilot/format/MemoKey.h"

namespace qb::cli {

namespace {

int runMemo(Invocation& inv) {
    std::string keyText = inv.operands[0];
    // J-Pilot's keys name a record by its id ("04-D13107202"), the Pilot Desktop's by its place.
    const auto key = pilot::parseMemoKey(keyText);
    if (!key && !pilot::isJPilotMemoKey(keyText))
        throw UsageError{"'" + keyText + "' is not a memo key such as 03-1257"};
    const bool json = inv.json();
    const auto session = PilotSession::open(inv);
    if (key && pilot::pilotSide(session->hub()).kind() == pilot::PilotKind::Desktop)
        keyText = pilot::formatMemoKey(key->category, key->prefixOffset);
    session->requireMemoFile();
    // A memo marked deleted waits only for the next HotSync to remove it: memos no longer lists it.
    for (const pilot::PilotMemo& memo : session->memos()) {
        if (memo.key != keyText) continue;
        if (json)
            inv.printJson(memoJson(session->hub(), memo, true));
        else
            inv.printText(memo.text);
        return kExitOk;
    }
    inv.error("no memo has the key " + keyText + " (see quillbay-cli memos)");
    return kExitFailure;
}

const CommandRegistration registration{{
    .name = "memo",
    .operands = {"KEY"},
    .options = withFormatOptions(),
    .summary = "print the text of the current Pilot user's memo with that KEY",
    .run = runMemo,
}};

}  // namespace

}  // namespace qb::cli
