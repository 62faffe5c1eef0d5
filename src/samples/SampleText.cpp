/*
 * Turns sample text written as UTF-8 into code page 1252 bytes, with newlines replaced by the
 * caller's line break, and throws on text the code page cannot hold.
 */
#include <stdexcept>

#include "platform/Cp1252.h"
#include "samples/SampleContent.h"

namespace qb::samples::sample {

namespace {

std::string withLineBreaks(std::string_view utf8, std::string_view lineBreak) {
    std::string text = cp1252(utf8);
    std::string out;
    // Leaves 5 percent spare for two-byte line breaks; text with more of them still fits by
    // reallocating.
    out.reserve(text.size() + text.size() / 20);
    for (const char c : text) {
        if (c == '\n')
            out += lineBreak;
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string cp1252(std::string_view utf8) {
    auto text = utf8ToCp1252(utf8);
    if (!text) throw std::invalid_argument("sample text outside code page 1252: " + std::string(utf8));
    return *text;
}

std::string crlf(std::string_view utf8) { return withLineBreaks(utf8, "\r\n"); }

std::string del(std::string_view utf8) { return withLineBreaks(utf8, "\x7F"); }

}  // namespace qb::samples::sample
