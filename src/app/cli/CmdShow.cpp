// quillbay-cli show: one message rendered as the viewer and the transfer see it.
#include <string>

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "app/cli/AolSession.h"

namespace qb::cli {

namespace {

int runShow(Invocation& inv) {
    bool mark = false;
    std::optional<std::string> keyArg;
    for (const std::string& a : inv.args) {
        if (a == "--mark")
            mark = true;
        else if (!keyArg)
            keyArg = a;
        else
            throw UsageError{"show takes one message KEY"};
    }
    if (!keyArg) throw UsageError{"show needs a message KEY"};
    const auto key = pfc::parseMessageKey(*keyArg);
    if (!key) throw UsageError{"KEY must be a message key, as `messages` lists them: " + *keyArg};
    const auto session = AolSession::open(inv);
    if (!session) return kExitFailure;
    Hub& hub = session->hub();
    // The renderer renders the render queue's current item, marking it read with the option.
    hub.form1.List9.addItem(pfc::keyText(*key));
    hub.form1.List9.setListIndex(static_cast<int>(hub.form1.List9.count() - 1));
    hub.state.MarkOption = mark ? 1 : 0;
    session->pfc().renderMessage();
    const std::string& text = hub.form1.Text1.text();
    inv.print(text);
    return text == pfc::kUnreadableText ? kExitFailure : kExitOk;
}

const CommandRegistration registration{{
    .name = "show",
    .usage = "show KEY [--mark]",
    .summary = "print a message as rendered text (CR LF line breaks); --mark marks it read",
    .run = runShow,
}};

}  // namespace

}  // namespace qb::cli
