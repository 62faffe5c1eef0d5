#pragma once
// Reads the header lines a Pilot user writes at the top of an outgoing memo ("to:", "cc:",
// "subject:" and their French and German words) and the body after the first empty line.

#include <string>
#include <string_view>

namespace qb {

struct OutgoingFields {
    std::string To;
    std::string Cc;
    std::string Subject;
    std::string Body;
    // A recipient keyword was seen, even one with nothing after it.
    bool recipientFound = false;

    bool operator==(const OutgoingFields&) const = default;
};

// Only this many leading lines are examined for header keywords.
inline constexpr int kHeaderLinesExamined = 6;

// memoText has CR LF line breaks; the signature (CR LF breaks too) is appended to the body
// after a CR LF when it is not empty. Without a recipient keyword only Cc and Subject may be
// set.
OutgoingFields parseOutboxMemo(std::string_view memoText, std::string_view signature);

}  // namespace qb
