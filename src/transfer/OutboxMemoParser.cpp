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

const Keyword* keywordOf(std::string_view line) {
    for (const Keyword& k : kKeywords)
        if (startsWithLowered(line, k.text)) return &k;
    return nullptr;
}

std::string trimSpaces(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// A line break: where it starts and how long it is (CR LF, or a line feed alone).
struct LineBreak {
    std::size_t at = std::string_view::npos;
    std::size_t length = 0;
    bool found() const { return at != std::string_view::npos; }
};

// The first line break that starts at from or later. A line feed whose CR stands before from
// belongs to a break that started earlier, and is none of its own.
LineBreak nextBreak(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return {i, 2};
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return {i, 1};
    }
    return {};
}

// Where the text after the first empty line starts: the first line break followed at once by
// another.
std::size_t afterFirstEmptyLine(std::string_view text) {
    for (LineBreak b = nextBreak(text, 0); b.found(); b = nextBreak(text, b.at + b.length)) {
        const std::size_t next = b.at + b.length;
        if (text.substr(next, 2) == kCrLf) return next + 2;
        if (text.substr(next, 1) == "\n") return next + 1;
    }
    return std::string_view::npos;
}

// The letter's lines end in CR LF, whichever way the memo ended them.
std::string withCrLfLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

std::string_view noLetterReason(NoLetter reason) {
    switch (reason) {
        case NoLetter::None: break;
        case NoLetter::NoRecipientLine:
            return "no recipient line (\"to:\", \"an:\" or \"a:\") among its first six lines";
        case NoLetter::EmptyRecipient: return "its recipient line names no address";
        case NoLetter::RecipientOnLastLine:
            return "its recipient line is its last line; a line break must follow it";
    }
    return {};
}

OutgoingFields parseOutboxMemo(std::string_view memoText, std::string_view signature) {
    OutgoingFields fields;
    // 0-based offsets. A line starts right after the previous line break; the search for its
    // own break starts one character into it, so an empty line joins the line after it (which
    // then starts with the break and matches nothing).
    std::size_t lineStart = 0;
    std::size_t afterLastHeader = std::string_view::npos;
    int examined = 0;
    for (; examined < kHeaderLinesExamined; ++examined) {
        const LineBreak lineBreak = nextBreak(memoText, lineStart + 1);
        if (!lineBreak.found()) break;
        const std::string_view line = memoText.substr(lineStart, lineBreak.at - lineStart);
        if (const Keyword* k = keywordOf(line)) {
            std::string value = trimSpaces(line.substr(std::min(k->skipped, line.size())));
            switch (k->field) {
                case Field::To:
                    fields.To = std::move(value);
                    fields.recipientFound = true;
                    break;
                case Field::Cc: fields.Cc = std::move(value); break;
                case Field::Subject: fields.Subject = std::move(value); break;
            }
            afterLastHeader = lineBreak.at + lineBreak.length;
        }
        lineStart = lineBreak.at + lineBreak.length;
    }
    if (!fields.recipientFound) {
        // A last line without a break after it is not examined; when it is the recipient line,
        // the user is told what it lacks.
        const std::string_view lastLine = lineStart < memoText.size() ? memoText.substr(lineStart) : "";
        const Keyword* k = examined < kHeaderLinesExamined ? keywordOf(lastLine) : nullptr;
        fields.noLetter =
            k && k->field == Field::To ? NoLetter::RecipientOnLastLine : NoLetter::NoRecipientLine;
        return fields;
    }
    if (fields.To.empty()) fields.noLetter = NoLetter::EmptyRecipient;

    // The body follows the first empty line. A memo whose headers run straight into the text
    // has no empty line: its body is then what follows the last header line, so the user's
    // words are sent rather than a cut-off copy of the header.
    const std::size_t emptyLine = afterFirstEmptyLine(memoText);
    fields.Body = withCrLfLineBreaks(
        memoText.substr(emptyLine != std::string_view::npos ? emptyLine : afterLastHeader));
    if (!signature.empty()) {
        fields.Body += kCrLf;
        fields.Body += signature;
    }
    return fields;
}

}  // namespace qb
