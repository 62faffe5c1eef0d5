#include "transfer/OutboxMemoParser.h"

#include <array>

#include "platform/Cp1252.h"

namespace qb {

namespace {

enum class Field { To, Cc, Subject };

struct Keyword {
    std::string_view text;  // as compared, lower case
    std::size_t skipped;    // characters before the value
    Field field;
};

// No keyword is the start of another, so at most one matches a line.
constexpr std::array<Keyword, 10> kKeywords{{
    {"to:", 3, Field::To},
    {"an:", 3, Field::To},
    {"cc:", 3, Field::Cc},
    {"kop", 6, Field::Cc},  // "Kopie:" and its misspellings: three letters, then any three
    {"a:", 2, Field::To},
    {"sub:", 4, Field::Subject},
    {"suj:", 4, Field::Subject},
    {"sujet:", 6, Field::Subject},
    {"subject:", 8, Field::Subject},
    {"thema:", 6, Field::Subject},
}};

constexpr std::string_view kCrLf{"\r\n"};

bool startsWithLowered(std::string_view line, std::string_view keyword) {
    if (line.size() < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (toLowerCp1252(line[i]) != keyword[i]) return false;
    return true;
}

std::string trimSpaces(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

}  // namespace

OutgoingFields parseOutboxMemo(std::string_view memoText, std::string_view signature) {
    OutgoingFields fields;
    // 0-based offsets. A line starts right after the previous CR LF; the search for its own
    // CR LF starts one character into it, so an empty line joins the line after it (which
    // then starts with CR and matches nothing).
    std::size_t lineStart = 0;
    std::size_t afterLastHeader = std::string_view::npos;
    for (int examined = 0; examined < kHeaderLinesExamined; ++examined) {
        const std::size_t crlf = memoText.find(kCrLf, lineStart + 1);
        if (crlf == std::string_view::npos) break;
        const std::string_view line = memoText.substr(lineStart, crlf - lineStart);
        for (const Keyword& k : kKeywords) {
            if (!startsWithLowered(line, k.text)) continue;
            std::string value = trimSpaces(line.substr(std::min(k.skipped, line.size())));
            switch (k.field) {
                case Field::To:
                    fields.To = std::move(value);
                    fields.recipientFound = true;
                    break;
                case Field::Cc: fields.Cc = std::move(value); break;
                case Field::Subject: fields.Subject = std::move(value); break;
            }
            afterLastHeader = crlf + kCrLf.size();
            break;
        }
        lineStart = crlf + kCrLf.size();
    }
    if (!fields.recipientFound) return fields;

    // The body follows the first empty line. A memo whose headers run straight into the text
    // has no empty line: its body is then what follows the last header line, so the user's
    // words are sent rather than a cut-off copy of the header.
    const std::size_t emptyLine = memoText.find("\r\n\r\n");
    if (emptyLine != std::string_view::npos)
        fields.Body = std::string(memoText.substr(emptyLine + 4));
    else
        fields.Body = std::string(memoText.substr(afterLastHeader));
    if (!signature.empty()) {
        fields.Body += kCrLf;
        fields.Body += signature;
    }
    return fields;
}

}  // namespace qb
