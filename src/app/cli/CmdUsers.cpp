// quillbay-cli users: the Pilot users of users.dat with their directories.
#include <string>
#include <utility>

#include "app/cli/Json.h"
#include "app/cli/PilotSession.h"
#include "pilot/PilotSide.h"

namespace qb::cli {

namespace {

// The list comes from two controls of the session's form that run in parallel: item i of Combo2 is
// the name and item i of List5 the directory of the same user, so both must be filled together.
int runUsers(Invocation& inv) {
    // Asked before the session opens, so that a wrong --format ends as a usage error first.
    const bool json = inv.json();
    const auto session = PilotSession::open(inv);
    const Form1& form = session->hub().form1;
    // Settled once for the whole directory: it adds members to the JSON objects and the closing
    // note, which goes to standard error to keep the list on standard output parseable.
    const bool jpilot = pilot::pilotSide(session->hub()).kind() == pilot::PilotKind::JPilot;
    Json users = Json::array();
    for (std::size_t i = 0; i < form.Combo2.count(); ++i) {
        if (!json) {
            inv.printLine(std::to_string(i) + "\t" + form.Combo2.item(i) + "\t" + form.List5.item(i));
            continue;
        }
        Json user = Json::object()
                        .set("index", i)
                        .set("name", textOf(form.Combo2.item(i)))
                        .set("directory", textOf(form.List5.item(i)))
                        .set("current", static_cast<int>(i) == form.Combo2.listIndex());
        // Only J-Pilot entries carry these two members, so a reader of the JSON must treat them as
        // optional.
        if (jpilot) user.set("pilotSide", "J-Pilot").set("hotSyncSwitch", false);
        users.push(std::move(user));
    }
    // Without users JSON still prints an empty array, while the text form prints nothing.
    if (json) inv.printJson(users);
    // The user of a J-Pilot directory is the hand-held J-Pilot syncs; the window's HotSync
    // switch is the Pilot Desktop's alone.
    if (jpilot)
        inv.error("note: " + session->hub().state.PilotDir +
                  " is a J-Pilot directory (one user, the database named in DIRECTORY); the HotSync switch "
                  "applies only to the Pilot Desktop");
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "users",
    .options = withFormatOptions(),
    .summary = "list the Pilot users: INDEX, NAME and DIRECTORY",
    .description = "For a J-Pilot directory the one user is the hand-held J-Pilot syncs, named as "
                   "J-Pilot's settings hold it, and DIRECTORY is its memo database (MemoDB or "
                   "MemosDB-PMem); JSON adds pilotSide \"J-Pilot\" and hotSyncSwitch false: "
                   "the HotSync switch is the Pilot Desktop's only.",
    .run = runUsers,
}};

}  // namespace

}  // namespace qb::cli
