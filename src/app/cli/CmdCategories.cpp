// quillbay-cli categories: the memo categories of the current Pilot user.
#include <string>

#include "app/cli/Json.h"
#include "app/cli/PilotSession.h"

namespace qb::cli {

namespace {

// Takes the categories from Combo1 as the opened session left it, after making sure that there is
// a memo file. The position in the list is the number printed.
int runCategories(Invocation& inv) {
    const bool json = inv.json();
    const auto session = PilotSession::open(inv);
    session->requireMemoFile();
    const ComboBox& categories = session->hub().form1.Combo1;
    // Filled only for JSON, where the output has to be one array printed after the loop; the plain
    // form prints each line at once, and nothing for an empty list.
    Json list = Json::array();
    for (std::size_t k = 0; k < categories.count(); ++k) {
        if (json)
            list.push(Json::object().set("number", k).set("name", textOf(categories.item(k))));
        else
            inv.printLine(std::to_string(k) + "\t" + categories.item(k));
    }
    if (json) inv.printJson(list);
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "categories",
    .options = withFormatOptions(),
    .summary = "list the current Pilot user's memo categories: NUMBER and NAME",
    .description = "The current Pilot user is the one stored under [Options] User=; category 0, "
                   "Unfiled, comes first, then the categories of the user's memo file in its order.",
    .run = runCategories,
}};

}  // namespace

}  // namespace qb::cli
