// quillbay-cli categories: the memo categories of the current Pilot user.
#include <string>
#include <utility>

#include "app/cli/Json.h"
#include "app/cli/PilotSession.h"

namespace qb::cli {

namespace {

// A category's number is its position in Combo1; the other two lists serve only for their selected
// position.
int runCategories(Invocation& inv) {
    const bool json = inv.json();
    const auto session = PilotSession::open(inv);
    // Without this check, a memo file that failed to read would pass for one with Unfiled alone.
    session->requireMemoFile();
    const Form1& form = session->hub().form1;
    const ComboBox& categories = form.Combo1;
    // The category lists stand on the user's choices, as the main window shows them.
    const std::pair<const ComboBox*, const char*> roles[] = {
        {&form.Combo1, "inbox"}, {&form.Combo3, "outbox"}, {&form.Combo4, "sentmail"}};
    Json list = Json::array();
    for (std::size_t k = 0; k < categories.count(); ++k) {
        Json played = Json::array();
        // One category can play several roles: with Combo1 and Combo3 both at 0, category 0 gets
        // inbox and outbox. The comparison is signed, so a list with a negative index matches no
        // category.
        for (const auto& [chosen, role] : roles)
            if (chosen->listIndex() == static_cast<int>(k)) played.push(role);
        if (json)
            list.push(Json::object()
                          .set("number", k)
                          .set("name", textOf(categories.item(k)))
                          .set("roles", std::move(played)));
        else
            inv.printLine(std::to_string(k) + "\t" + categories.item(k));
    }
    // The array is printed whole after the loop, while text lines go out one by one.
    if (json) inv.printJson(list);
    return kExitOk;
}

// Constructing this object during static initialization registers the command, so nothing here
// calls runCategories by name.
const CommandRegistration registration{{
    .name = "categories",
    .options = withFormatOptions(),
    .summary = "list the current Pilot user's memo categories: NUMBER and NAME",
    .description = "The current Pilot user is the one stored under [Options] User=; category 0, "
                   "Unfiled, comes first, then the categories of the user's memo file in its order. "
                   "JSON adds the roles each category plays for the user: inbox, outbox, sentmail "
                   "(see config).",
    .run = runCategories,
}};

}  // namespace

}  // namespace qb::cli
