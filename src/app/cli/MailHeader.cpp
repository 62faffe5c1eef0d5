#include "app/cli/MailHeader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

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

// UTF-8 of a stored text, its controls made blanks, into utf8.
void shownText(std::string_view cp1252, std::string& utf8) {
    utf8.clear();
    appendCp1252AsUtf8(utf8, cp1252);
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
}

// Printable ASCII throughout: the text as a header shows it.
bool isPrintableAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The characters an address may hold outside quotes (RFC 5322 atext, dots and the one "@"),
// by byte.
constexpr std::array<bool, 256> kAddressChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(static_cast<char>(c)) != std::string_view::npos;
    return table;
}();

bool isAddressChar(char c) { return kAddressChars[static_cast<unsigned char>(c)]; }

// A screen name as it stands: an address at the service once the domain is added.
bool isBareScreenName(std::string_view value) {
    return !value.empty() && std::all_of(value.begin(), value.end(),
                                         [](char c) { return isAddressChar(c) && c != '@' && c != '.'; });
}

// The address as a reader parses it, into address: the characters it may hold; a local part
// alone is a screen name, an address at the service.
void cleanAddress(std::string_view text, std::string& address) {
    address.clear();
    bool at = false;
    for (const char c : text) {
        if (!isAddressChar(c)) continue;
        if (c == '@') {
            if (at) continue;
            at = true;
        }
        // Dots and an "@" that would lead the address are left out.
        if (address.empty() && (c == '.' || c == '@')) continue;
        address += c;
    }
    if (address.empty()) return;
    if (address.find('@') == std::string::npos) address += kServiceDomain;
    if (address.back() == '@') address += kServiceDomain.substr(1);
}

void setTrimmed(std::string& s) {
    const std::string_view t = trimmed(s);
    if (t.size() == s.size()) return;
    const std::size_t from = static_cast<std::size_t>(t.data() - s.data());
    s.erase(from + t.size());
    s.erase(0, from);
}

void parseOne(std::string_view item, MailAddress& a) {
    a.name.clear();
    const std::size_t open = item.find('<');
    const std::size_t close = open == std::string_view::npos ? open : item.find('>', open);
    if (close != std::string_view::npos) {
        std::string_view name = trimmed(item.substr(0, open));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        a.name.assign(name);
        cleanAddress(item.substr(open + 1, close - open - 1), a.address);
        return;
    }
    // "jane@example.com (Jane)", or a screen name, blanks and all.
    const std::size_t at = item.find('@');
    if (at == std::string_view::npos) {
        if (item.find(' ') != std::string_view::npos) a.name.assign(item);
        cleanAddress(item, a.address);
        return;
    }
    std::size_t start = item.rfind(' ', at);
    start = start == std::string_view::npos ? 0 : start + 1;
    const std::size_t end = std::min(item.find(' ', at), item.size());
    a.name.assign(trimmed(item.substr(0, start)));
    a.name += ' ';
    a.name.append(trimmed(item.substr(end)));
    setTrimmed(a.name);
    if (a.name.size() >= 2 && a.name.front() == '(' && a.name.back() == ')') {
        a.name.pop_back();
        a.name.erase(0, 1);
    }
    cleanAddress(item.substr(start, end - start), a.address);
}

// Each address of a stored list in turn, parsed into the scratch's address.
template <typename Visit>
void eachAddress(std::string_view cp1252Value, HeaderScratch& scratch, Visit&& visit) {
    MailAddress& a = scratch.address;
    // Most values are one screen name: an address at the service as it stands.
    if (isBareScreenName(cp1252Value)) {
        a.name.clear();
        a.address.assign(cp1252Value);
        a.address += kServiceDomain;
        visit(std::as_const(a));
        return;
    }
    shownText(cp1252Value, scratch.text);
    const std::string_view text = scratch.text;
    std::size_t start = 0;
    bool quoted = false, bracketed = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == '"') quoted = !quoted;
        if (c == '<') bracketed = true;
        if (c == '>') bracketed = false;
        if (c != ',' || (i < text.size() && (quoted || bracketed))) continue;
        const std::string_view item = trimmed(text.substr(start, i - start));
        start = i + 1;
        if (item.empty()) continue;
        parseOne(item, a);
        if (!a.address.empty()) visit(std::as_const(a));
    }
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

void appendHeaderLine(std::string& out, std::string_view name, std::string_view cp1252Value,
                      HeaderScratch& scratch) {
    if (cp1252Value.find_first_not_of(' ') == std::string_view::npos) return;
    out.append(name);
    out += ": ";
    // Printable ASCII stays as it is.
    if (cp1252Value.size() <= kLongestPlainHeader && isPrintableAscii(cp1252Value)) {
        out.append(cp1252Value);
    } else {
        shownText(cp1252Value, scratch.text);
        if (scratch.text.size() <= kLongestPlainHeader && isAscii(scratch.text))
            out += scratch.text;
        else
            appendEncodedWords(out, scratch.text);
    }
    out += '\n';
}

void appendHeaderLine(std::string& out, std::string_view name, std::string_view cp1252Value) {
    HeaderScratch scratch;
    appendHeaderLine(out, name, cp1252Value, scratch);
}

std::vector<MailAddress> parseAddressList(std::string_view cp1252Value) {
    std::vector<MailAddress> list;
    HeaderScratch scratch;
    eachAddress(cp1252Value, scratch, [&](const MailAddress& a) { list.push_back(a); });
    return list;
}

void appendAddressHeader(std::string& out, std::string_view name, std::string_view cp1252Value,
                         HeaderScratch& scratch) {
    scratch.firstAddress.clear();
    // Most values are one screen name, or nothing.
    if (cp1252Value.empty()) return;
    if (isBareScreenName(cp1252Value)) {
        scratch.firstAddress.assign(cp1252Value);
        scratch.firstAddress += kServiceDomain;
        out.append(name);
        out += ": ";
        out += scratch.firstAddress;
        out += '\n';
        return;
    }
    bool first = true;
    eachAddress(cp1252Value, scratch, [&](const MailAddress& a) {
        if (first) {
            out.append(name);
            out += ": ";
            scratch.firstAddress = a.address;
        } else {
            out += ",\n ";
        }
        first = false;
        if (a.name.empty()) {
            out += a.address;
            return;
        }
        appendDisplayName(out, a.name);
        out += " <";
        out += a.address;
        out += '>';
    });
    if (!first) out += '\n';
}

void appendAddressHeader(std::string& out, std::string_view name, std::string_view cp1252Value) {
    HeaderScratch scratch;
    appendAddressHeader(out, name, cp1252Value, scratch);
}

}  // namespace qb::cli
