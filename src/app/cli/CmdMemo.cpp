// quillbay-cli memo: the text of one memo of the current Pilot user.
#include <string>

#include "app/cli/PilotSession.h"
#include "pilot/PilotFiles.h"
#include "pilot/format/MemoKey.h"

namespace qb::cli {

namespace {

int runMemo(Invocation& inv) {
    const std::string& keyText = inv.operands[0];
    const auto key = pilot::parseMemoKey(keyText);
    if (!key) throw UsageError{"'" + keyText + "' is not a memo key such as 03-1257"};
    const bool json = inv.json();
    const auto session = PilotSession::open(inv);
    session->requireMemoFile();
    const pilot::OpenMemoFile memo = session->readMemoFile();
    const auto record = memo.recordAt(key->prefixOffset, key->category);
    // A memo marked deleted waits only for the next HotSync to remove it: memos no longer lists it.
    if (!record || !record->live()) {
        inv.error("no memo has the key " + keyText + " (see quillbay-cli memos)");
        return kExitFailure;
    }
    const std::string text = *pilot::textAt(memo.bytes(), record->text.textStart, record->text.length);
    if (json)
        inv.printJson(memoJson(session->hub(), *record, text, true));
    else
        inv.printText(text);
    return kExitOk;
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
