// An outgoing memo as the transfer reads it: the header scan and body, then the split of a
// rendered text into memos. Both take any text a Pilot user or a mail store can hold.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/MemoSplitter.h"
#include "transfer/OutboxMemoParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first line of the input doubles as the signature and the title line.
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    const qb::OutgoingFields fields = qb::parseOutboxMemo(text, firstLine);
    // Values are parts of the memo (trimmed), or the body with the signature after it.
    if (fields.To.size() > size || fields.Cc.size() > size || fields.Subject.size() > size) std::abort();
    if (!fields.recipientFound && !fields.To.empty()) std::abort();

    const std::vector<std::string> memos = qb::splitIntoMemos(text, firstLine);
    std::size_t pieces = 0;
    for (const auto& memo : memos) {
        // A memo, its "[k/n] " prefix and repeated title line included, fits a Pilot.
        if (memo.size() > qb::kPilotMemoLength) std::abort();
        pieces += memo.size();
    }
    if (text.empty() != memos.empty()) std::abort();
    if (memos.size() == 1 && memos[0] != text) std::abort();
    (void)pieces;
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    std::string longText;
    for (int line = 0; line < 400; ++line)
        longText += "Line " + std::to_string(line) + " of a long message\r\n";
    return {
        "TO: bob@example.com\r\nSubject: Lunch\r\n\r\nSee you at noon.\r\n",
        "a: marie\r\nsujet: Les rosiers\r\ncc: anne\r\n\r\nBonjour\r\n",
        "an: klaus\r\nthema: Fotos\r\nkop: x\r\n\r\nDanke\r\n",
        "\r\nto: late\r\n\r\nbody",
        "kop\r\nto:\r\n",
        std::string(10000, 'x'),
        longText,
    };
}
