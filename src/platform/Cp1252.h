#pragma once
// Windows code page 1252, the encoding of every text in the data files, to and from UTF-8.
// Used only where text meets a person: the screen and the terminal. The five bytes that
// cp1252 leaves undefined (81 8D 8F 90 9D) stand for the C1 controls of the same value, so
// every byte string survives the round trip.

#include <optional>
#include <string>
#include <string_view>

namespace qb {

std::string cp1252ToUtf8(std::string_view bytes);
// The same appended to out.
void appendCp1252AsUtf8(std::string& out, std::string_view bytes);

// The cp1252 form of a UTF-8 text, or nothing when a character has no cp1252 byte (or the
// input is not valid UTF-8). firstBad, when given, receives the offending character's
// position in the input.
std::optional<std::string> utf8ToCp1252(std::string_view utf8, std::size_t* firstBad = nullptr);

// Letter case of cp1252 text, as the platform folds it (ASCII letters and the accented
// letters of the Latin-1 range).
std::string toLowerCp1252(std::string_view text);
char toLowerCp1252(char c);
bool equalsIgnoreCaseCp1252(std::string_view a, std::string_view b);

// The text with its CR LF line ends as LF (the hand-held's and the terminal's line end).
std::string withLfLineEnds(std::string_view text);

}  // namespace qb
