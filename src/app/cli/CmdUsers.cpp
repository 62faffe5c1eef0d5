// quillbay-cli users: the Pilot users of users.dat with their directories.
#include <string>

#include "app/cli/PilotSession.h"

namespace qb::cli {

namespace {

int runUsers(Invocation& inv) {
    const auto session = PilotSession::open(inv);
    const Form1& form = session->hub().form1;
    for (std::size_t i = 0; i < form.Combo2.count(); ++i)
        inv.printLine(std::to_string(i) + "\t" + form.Combo2.item(i) + "\t" + form.List5.item(i));
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "users",
    .summary = "list the Pilot users: INDEX, NAME and DIRECTORY",
    .run = runUsers,
}};

}  // namespace

}  // namespace qb::cli
