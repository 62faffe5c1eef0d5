// quillbay-cli users: the Pilot users of users.dat with their directories.
#include <string>

#include "app/cli/Json.h"
#include "app/cli/PilotSession.h"

namespace qb::cli {

namespace {

// Walks Combo2 and List5 with one index, so entry i of both must belong to the same user. The
// format is asked first: contradictory options throw UsageError before a session is opened.
int runUsers(Invocation& inv) {
    const bool json = inv.json();
    const auto session = PilotSession::open(inv);
    const Form1& form = session->hub().form1;
    Json users = Json::array();
    for (std::size_t i = 0; i < form.Combo2.count(); ++i) {
        if (!json) {
            inv.printLine(std::to_string(i) + "\t" + form.Combo2.item(i) + "\t" + form.List5.item(i));
            continue;
        }
        users.push(Json::object()
                       .set("index", i)
                       .set("name", textOf(form.Combo2.item(i)))
                       .set("directory", textOf(form.List5.item(i)))
                       .set("current", static_cast<int>(i) == form.Combo2.listIndex()));
    }
    if (json) inv.printJson(users);
    return kExitOk;
}

// Constructing this constant is what enters the command in the registry; no code refers to it by
// name.
const CommandRegistration registration{{
    .name = "users",
    .options = withFormatOptions(),
    .summary = "list the Pilot users: INDEX, NAME and DIRECTORY",
    .run = runUsers,
}};

}  // namespace

}  // namespace qb::cli
