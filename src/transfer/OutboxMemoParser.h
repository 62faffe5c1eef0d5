#pragma once
// Reads the header lines a Pilot user writes at the top of an outgoing memo ("to:", "cc:",
// "subject:" and their French and German words) and the body after the first empty line.

#include <string>
#include <string_view>

namespace qb {

// Why a memo gives no letter, for the user who wrote it.
enum class NoLetter {
    None,                 // it gives one
    NoRecipientLine,      // no "to:", "an:" or "a:" line among the lines examined
    EmptyRecipient,       // a recipient line with nothing after the keyword
    RecipientOnLastLine,  // the recipient line ends the memo, with no line break after it
};

struct OutgoingFields {
    std::string To;
    std::string Cc;
    std::string Subject;
    std::string Body;
    // A recipient keyword was seen, even one with nothing after it.
    bool recipientFound = false;
    NoLetter noLetter = NoLetter::None;

    bool operator==(const OutgoingFields&) const = default;
};

// Only this many leading lines are examined for header keywords.
inline constexpr int kHeaderLinesExamined = 6;

// The words a warning gives for a memo that gives no letter.
std::string_view noLetterReason(NoLetter reason);

// memoText's lines end in CR LF, or in a line feed alone (as a hand-held writes them); the body
// gets CR LF line breaks throughout. The signature (CR LF breaks too) is appended to the body
// after a CR LF when it is not empty. Without a recipient keyword only Cc and Subject may be set.
OutgoingFields parseOutboxMemo(std::string_view memoText, std::string_view signature);

}  // namespace qb
