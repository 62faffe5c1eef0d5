/*
 * Converts between cp1252 and UTF-8, and folds case and line ends directly on cp1252 bytes. Both
 * directions rest on the same table for bytes 80..9F, read forwards by toUnicode and searched
 * backwards by fromUnicode; the other bytes equal their code points. Decoding to UTF-8 has a
 * character for every byte and cannot be refused, while utf8ToCp1252 gives up the whole text at
 * the first character it cannot place. Nothing is kept between calls.
 */
#include "platform/Cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace qb {

namespace {

// Unicode code points of bytes 80..9F. The five bytes cp1252 leaves undefined keep their
// own value (the C1 control of the same number), so every byte has exactly one character.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char32_t toUnicode(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
    return b;
}

// Code points 80..9F do not pass straight through, since those bytes mostly mean something else.
// They are found only if the table holds them: U+20AC gives 80 and U+0081 gives 81, but U+0080
// gives nothing.
std::optional<unsigned char> fromUnicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Three bytes are enough, as the highest code point toUnicode returns is U+2122. The euro sign,
// U+20AC, becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // A guess at the growth: a byte beyond ASCII becomes two or three. The string still grows if
    // there are more of them.
    out.reserve(bytes.size() + bytes.size() / 4);
    appendCp1252AsUtf8(out, bytes);
    return out;
}

void appendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    // Most text is ASCII, which stays as it is: runs of it are copied at once, found eight
    // bytes at a time.
    while (!bytes.empty()) {
        std::size_t ascii = 0;
        for (std::uint64_t word; ascii + 8 <= bytes.size(); ascii += 8) {
            // Copied out because the text may start at any address. The mask tests the top bit of
            // all eight bytes, so their order in the word does not matter.
            std::memcpy(&word, bytes.data() + ascii, 8);
            if (word & 0x8080808080808080ull) break;
        }
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
        out.append(bytes.substr(0, ascii));
        if (ascii == bytes.size()) return;
        appendUtf8(out, toUnicode(static_cast<unsigned char>(bytes[ascii])));
        // Drops the run and the one byte just converted, so each round makes progress.
        bytes.remove_prefix(ascii + 1);
    }
}

std::optional<std::string> utf8ToCp1252(std::string_view utf8, std::size_t* firstBad) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // i moves on through the sequence, so the start is kept for firstBad, which names the
        // first byte of the character. firstBad is left untouched on success.
        const std::size_t start = i;
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0;
        int extra = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            c = b0 & 0x1F;
            extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            c = b0 & 0x0F;
            extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            c = b0 & 0x07;
            extra = 3;
        } else {
            if (firstBad) *firstBad = start;
            return std::nullopt;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
                if (firstBad) *firstBad = start;
                return std::nullopt;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 03 and becomes E9, "é".
            c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        const auto byte = fromUnicode(c);
        if (!byte) {
            if (firstBad) *firstBad = start;
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

// The byte is taken as unsigned because char may be signed, and then no letter above 7F would fall
// in the ranges below.
char toLowerCp1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
    // À..Þ except × fold to à..þ; Š Œ Ž to š œ ž; Ÿ to ÿ.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
    if (b == 0x8A || b == 0x8C || b == 0x8E) return static_cast<char>(b + 16);
    // Its small letter lies outside 80..9F, so neither offset above reaches it.
    if (b == 0x9F) return static_cast<char>(0xFF);
    return c;
}

std::string toLowerCp1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toLowerCp1252(c);
    return out;
}

bool equalsIgnoreCaseCp1252(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different length cannot be equal; the test
    // also keeps b[i] in range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toLowerCp1252(a[i]) != toLowerCp1252(b[i])) return false;
    return true;
}

// Drops a CR only when an LF follows directly. A lone CR stays, also at the end of the text, and
// CR CR LF becomes CR LF.
std::string withLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace qb
