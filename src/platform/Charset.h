#pragma once
// Character sets beyond code page 1252: telling UTF-8 text, decoding a set a letter names, and
// the one conversion from Unicode back to cp1252 for the files that hold nothing else (memos,
// outgoing letters). The C library's iconv does the work; its transliteration tables give the
// nearest cp1252 form of a character ("ă" as "a", "→" as "->", "ﬁ" as "fi").

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// The length of the valid UTF-8 sequence at the start of bytes, which are not empty (no overlong
// forms, no surrogates, nothing past U+10FFFF; 1 for ASCII), or 0.
std::size_t utf8SequenceLength(std::string_view bytes);

// True when the bytes are valid UTF-8 and hold at least one character beyond ASCII: text that
// code page 1252 would read as mojibake ("â€™" for "’").
bool isUtf8WithNonAscii(std::string_view bytes);

// UTF-8 as it is where its sequences are valid; any other byte as its cp1252 character.
std::string utf8OrCp1252ToUtf8(std::string_view bytes);

// The bytes in the named character set ("koi8-r", "shift_jis") as UTF-8; nothing when the set
// is unknown or the bytes are not of it.
std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset);

struct Cp1252Text {
    std::string bytes;
    std::size_t replaced = 0;  // characters cp1252 lacks, given their nearest form or "?"
};

// UTF-8 as cp1252: a character cp1252 lacks becomes its standard nearest form, else "?"; a byte
// that is not UTF-8 becomes "?" too.
Cp1252Text toCp1252Nearest(std::string_view utf8);

}  // namespace qb
