// quillbay-cli memos: the live memos of the current Pilot user, optionally of one category.
#include <charconv>
#include <optional>
#include <string>

#include "app/cli/PilotSession.h"
#include "pilot/format/MemoTitle.h"
#include "platform/Cp1252.h"

namespace qb::cli {

namespace {

// A category number, or a category name without regard to letter case.
std::optional<unsigned> findCategory(const ComboBox& categories, const std::string& wanted) {
    // Digits are tried first, names second. Text that is only partly a number, such as "2nd", is
    // empty, or overflows unsigned fails the test below and is looked up as a name.
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    if (ec == std::errc() && end == wanted.data() + wanted.size()) {
        // A number that fits unsigned is final: with 5 categories, 0 to 4 are accepted and "7"
        // gives nothing, even if a category is named "7".
        if (number < categories.count()) return number;
        return std::nullopt;
    }
    // Where two names match, the lower number wins.
    for (std::size_t k = 0; k < categories.count(); ++k)
        if (equalsIgnoreCaseCp1252(categories.item(k), wanted)) return static_cast<unsigned>(k);
    return std::nullopt;
}

int runMemos(Invocation& inv) {
    const bool json = inv.json();
    const auto session = PilotSession::open(inv);
    session->requireMemoFile();
    Hub& hub = session->hub();
    // Empty means no filter. A category that was asked for but not found must not leave it empty
    // and go on, or every memo would be listed; that case returns before the loop.
    std::optional<unsigned> category;
    if (!inv.operands.empty()) {
        // Category names are compared in code page 1252, so the operand is converted first; one
        // that cannot be converted matches no category.
        const auto wanted = utf8ToCp1252(inv.operands[0]);
        category = wanted ? findCategory(hub.form1.Combo1, *wanted) : std::nullopt;
        if (!category) {
            inv.error("no category " + (wanted ? *wanted : inv.operands[0]) +
                      " (see quillbay-cli categories)");
            return kExitFailure;
        }
    }
    Json memos = Json::array();
    for (const pilot::PilotMemo& memo : session->memos()) {
        if (category && memo.category != *category) continue;
        if (json)
            memos.push(memoJson(hub, memo, false));
        else
            inv.printLine(memo.key + "\t" + pilot::memoTitle(memo.text));
    }
    // Text lines go out inside the loop, but JSON is one array and is printed once, even when no
    // memo matched.
    if (json) inv.printJson(memos);
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "memos",
    .operands = {"[CATEGORY]"},
    .options = withFormatOptions(),
    .summary = "list the current Pilot user's memos: KEY and TITLE",
    .description = "Only the memos of CATEGORY, a number or a name (letter case aside) as "
                   "categories lists them, when it is given. Memos marked deleted are left out. The title "
                   "is cut at 30 characters as the Memo Pad lists it; --format json gives the whole "
                   "first line, the category's name and the memo's status.",
    .run = runMemos,
}};

}  // namespace

}  // namespace qb::cli
