#include "app/cli/MailHeader.h"

#include <algorithm>
#include <cstdint>

#include "platform/Cp1252.h"

namespace qb::cli {

namespace {

// The longest encoded word of RFC 2047 is 75 characters: "=?UTF-8?B?" and "?=" around 60 of
// base64 for 45 bytes of text.
constexpr std::size_t kEncodedChunk = 45;
constexpr std::size_t kLongestPlainHeader = 900;
constexpr std::string_view kServiceDomain = "@aol.com";

void appendBase64(std::string& out, std::string_view bytes) {
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
}

// How many bytes of text, from its start, make at most max bytes without cutting a UTF-8
// character.
std::size_t wholeCharacters(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text.size();
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n == 0 ? max : n;
}

// Encoded words, each on a line of its own after the first.
void appendEncodedWords(std::string& out, std::string_view utf8) {
    for (bool first = true; !utf8.empty(); first = false) {
        const std::size_t n = wholeCharacters(utf8, kEncodedChunk);
        out += first ? "=?UTF-8?B?" : "\n =?UTF-8?B?";
        appendBase64(out, utf8.substr(0, n));
        out += "?=";
        utf8.remove_prefix(n);
    }
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-8 of a stored text, its controls made blanks.
std::string shownText(std::string_view cp1252) {
    std::string utf8 = cp1252ToUtf8(cp1252);
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return utf8;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The characters an address may hold outside quotes (RFC 5322 atext, dots and the one "@").
bool isAddressChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(c) != std::string_view::npos;
}

// The address as a reader parses it: the characters it may hold; a local part alone is a
// screen name, an address at the service.
std::string cleanAddress(std::string_view text) {
    std::string address;
    for (const char c : text)
        if (isAddressChar(c) && (c != '@' || address.find('@') == std::string::npos)) address += c;
    while (!address.empty() && (address.front() == '.' || address.front() == '@')) address.erase(0, 1);
    if (address.empty()) return {};
    if (address.find('@') == std::string::npos) address += kServiceDomain;
    if (address.back() == '@') address += kServiceDomain.substr(1);
    return address;
}

MailAddress parseOne(std::string_view item) {
    const std::size_t open = item.find('<');
    const std::size_t close = open == std::string_view::npos ? open : item.find('>', open);
    if (close != std::string_view::npos) {
        std::string_view name = trimmed(item.substr(0, open));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        return {std::string(name), cleanAddress(item.substr(open + 1, close - open - 1))};
    }
    // "jane@example.com (Jane)", or a screen name, blanks and all.
    const std::size_t at = item.find('@');
    if (at == std::string_view::npos) {
        const bool blanks = item.find(' ') != std::string_view::npos;
        return {blanks ? std::string(item) : std::string(), cleanAddress(item)};
    }
    std::size_t start = item.rfind(' ', at);
    start = start == std::string_view::npos ? 0 : start + 1;
    const std::size_t end = std::min(item.find(' ', at), item.size());
    std::string name =
        std::string(trimmed(item.substr(0, start))) + " " + std::string(trimmed(item.substr(end)));
    name = std::string(trimmed(name));
    if (name.size() >= 2 && name.front() == '(' && name.back() == ')') name = name.substr(1, name.size() - 2);
    return {name, cleanAddress(item.substr(start, end - start))};
}

void appendDisplayName(std::string& out, std::string_view name) {
    if (!isAscii(name) || name.size() > kEncodedChunk) {
        appendEncodedWords(out, name);
        return;
    }
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return c == ' ' || (isAddressChar(c) && c != '.' && c != '@');
    });
    if (plain) {
        out += name;
        return;
    }
    out += '"';
    for (const char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

void appendHeaderLine(std::string& out, std::string_view name, std::string_view cp1252Value) {
    if (cp1252Value.find_first_not_of(' ') == std::string_view::npos) return;
    out.append(name);
    out += ": ";
    const std::string utf8 = shownText(cp1252Value);
    if (utf8.size() <= kLongestPlainHeader && isAscii(utf8))
        out += utf8;
    else
        appendEncodedWords(out, utf8);
    out += '\n';
}

std::vector<MailAddress> parseAddressList(std::string_view cp1252Value) {
    // Most values are one screen name: an address at the service as it stands.
    if (!cp1252Value.empty() && std::all_of(cp1252Value.begin(), cp1252Value.end(),
                                            [](char c) { return isAddressChar(c) && c != '@' && c != '.'; }))
        return {{std::string(), std::string(cp1252Value) + std::string(kServiceDomain)}};
    const std::string text = shownText(cp1252Value);
    std::vector<MailAddress> list;
    std::size_t start = 0;
    bool quoted = false, bracketed = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == '"') quoted = !quoted;
        if (c == '<') bracketed = true;
        if (c == '>') bracketed = false;
        if (c != ',' || (i < text.size() && (quoted || bracketed))) continue;
        const std::string_view item = trimmed(std::string_view(text).substr(start, i - start));
        start = i + 1;
        if (item.empty()) continue;
        MailAddress a = parseOne(item);
        if (!a.address.empty()) list.push_back(std::move(a));
    }
    return list;
}

void appendAddressHeader(std::string& out, std::string_view name, std::string_view cp1252Value) {
    const std::vector<MailAddress> list = parseAddressList(cp1252Value);
    if (list.empty()) return;
    out.append(name);
    out += ": ";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ",\n ";
        if (list[i].name.empty()) {
            out += list[i].address;
            continue;
        }
        appendDisplayName(out, list[i].name);
        out += " <" + list[i].address + ">";
    }
    out += '\n';
}

}  // namespace qb::cli
