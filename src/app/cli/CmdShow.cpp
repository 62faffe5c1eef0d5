// quillbay-cli show: one message rendered as the viewer and the transfer see it.
#include <cstdint>
#include <string>

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "app/cli/AolSession.h"

namespace qb::cli {

namespace {

// The number a KEY argument holds: decimal digits, leading spaces allowed, as the lists carry
// keys. Large values saturate; they name no record of any file.
std::uint64_t keyNumber(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos || text.find_first_not_of("0123456789", start) != std::string::npos)
        throw UsageError{"KEY must be a message key, as `messages` lists them: " + text};
    std::uint64_t value = 0;
    for (std::size_t i = start; i < text.size() && value < (1ull << 40); ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return value;
}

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
    const std::uint64_t key = keyNumber(*keyArg);
    const auto session = AolSession::open(inv);
    if (!session) return kExitFailure;
    // A key is a record's offset plus one: it must lie inside the file (and within the 24-bit
    // offsets of the format). What the renderer makes of the record there, "Unable to read this
    // object" included, is the message.
    const std::uint64_t length = session->pfc().open().length();
    if (key == 0 || key > length || key > pfc::kOffsetLimit) {
        inv.error("key " + std::to_string(key) + " names no record: the mail store is " +
                  std::to_string(length) + " bytes long");
        return kExitFailure;
    }
    Hub& hub = session->hub();
    // The renderer renders the render queue's current item, marking it read with the option.
    hub.form1.List9.addItem(pfc::keyText(static_cast<std::uint32_t>(key)));
    hub.form1.List9.setListIndex(static_cast<int>(hub.form1.List9.count() - 1));
    hub.state.MarkOption = mark ? 1 : 0;
    session->pfc().renderMessage();
    inv.print(hub.form1.Text1.text());
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "show",
    .usage = "show KEY [--mark]",
    .summary = "print a message as rendered text (CR LF line breaks); --mark marks it read",
    .run = runShow,
}};

}  // namespace

}  // namespace qb::cli
