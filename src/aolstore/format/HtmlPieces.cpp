#include "aolstore/format/HtmlPieces.h"

#include <algorithm>

namespace qb::pfc {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\x7F'; }

bool equalsName(std::string_view a, std::string_view lowerName) {
    return a.size() == lowerName.size() &&
           std::equal(a.begin(), a.end(), lowerName.begin(), [](char x, char y) { return lower(x) == y; });
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return equalsName(name, n); });
}

bool isVoid(std::string_view name) {
    return isOneOf(name, {"br", "img", "hr", "meta", "link", "input", "area", "base", "col", "embed", "param",
                          "source", "track", "wbr"});
}

// Elements whose content runs to their end tag as text, whatever it holds.
bool isRawText(std::string_view name) {
    return isOneOf(
        name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"});
}

// The end of the tag whose name ends at `at`: past its '>', or npos when it never closes. The
// attributes are read as the parser reads them (a quote opens a value only after "name=", an
// "=" that starts an attribute is its name), so that a cut never falls where the parser sees
// markup and a piece never takes in markup the parser sees as a value.
std::size_t tagEnd(std::string_view s, std::size_t at) {
    enum { BeforeName, Name, AfterName, BeforeValue, Quoted, Unquoted } state = BeforeName;
    char quote = 0;
    for (; at < s.size(); ++at) {
        const char c = s[at];
        if (state == Quoted) {
            if (c == quote) state = BeforeName;
            continue;
        }
        if (c == '>') return at + 1;
        const bool space = isSpace(c);
        switch (state) {
            case BeforeName: state = space || c == '/' ? BeforeName : Name; break;
            case Name:
                if (space)
                    state = AfterName;
                else if (c == '/')
                    state = BeforeName;
                else if (c == '=')
                    state = BeforeValue;
                break;
            case AfterName:
                if (c == '/')
                    state = BeforeName;
                else if (c == '=')
                    state = BeforeValue;
                else if (!space)
                    state = Name;
                break;
            case BeforeValue:
                if (c == '"' || c == '\'') {
                    quote = c;
                    state = Quoted;
                } else if (!space) {
                    state = Unquoted;
                }
                break;
            case Unquoted:
                if (space) state = BeforeName;
                break;
            case Quoted: break;
        }
    }
    return std::string_view::npos;
}

// The end of a comment that starts at `at`, as the parser ends it.
std::size_t commentEnd(std::string_view s, std::size_t at) {
    if (s.substr(at, 5) == "<!-->") return at + 5;
    if (s.substr(at, 6) == "<!--->") return at + 6;
    const std::size_t plain = s.find("-->", at + 4);
    const std::size_t bang = s.find("--!>", at + 4);
    if (plain == std::string_view::npos && bang == std::string_view::npos) return std::string_view::npos;
    return plain <= bang ? plain + 3 : bang + 4;
}

// Where the end tag of a raw-text element closes, from `at` on; npos when it never does.
std::size_t rawTextEnd(std::string_view s, std::size_t at, std::string_view name) {
    for (std::size_t lt = s.find("</", at); lt != std::string_view::npos; lt = s.find("</", lt + 2)) {
        const std::size_t n = lt + 2;
        if (n + name.size() <= s.size() && equalsName(s.substr(n, name.size()), name) &&
            (n + name.size() == s.size() || !isNameChar(s[n + name.size()])))
            return tagEnd(s, n + name.size());
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<std::size_t> htmlPieceStarts(std::string_view s, PieceLimits limits) {
    std::vector<std::size_t> starts{0};
    std::size_t tags = 0;
    // Inside SVG or MathML a STYLE or SCRIPT holds markup; from there on none is taken for text.
    bool foreign = false;
    for (std::size_t at = s.find('<'); at != std::string_view::npos;) {
        std::size_t next = at + 1;  // where the scan goes on
        const char after = at + 1 < s.size() ? s[at + 1] : '\0';
        if (s.substr(at, 4) == "<!--") {
            next = commentEnd(s, at);
        } else if (after == '/' && at + 2 < s.size() && isLetter(s[at + 2])) {
            next = tagEnd(s, at + 2);
        } else if (after == '!' || after == '?' || after == '/') {
            const std::size_t close = s.find('>', at + 2);  // a bogus comment ends at the first '>'
            next = close == std::string_view::npos ? close : close + 1;
        } else if (isLetter(after)) {
            std::size_t nameEnd = at + 1;
            while (nameEnd < s.size() && isNameChar(s[nameEnd])) ++nameEnd;
            const std::string_view name = s.substr(at + 1, nameEnd - at - 1);
            const bool nests = !isVoid(name);
            if (at - starts.back() >= limits.bytes || (nests && tags >= limits.startTags)) {
                starts.push_back(at);
                tags = 0;
            }
            tags += nests ? 1 : 0;
            foreign = foreign || equalsName(name, "svg") || equalsName(name, "math");
            next = tagEnd(s, nameEnd);
            if (next != std::string_view::npos && !foreign && isRawText(name))
                next = rawTextEnd(s, next, name);
        }
        // What never ends (a comment, a script, a tag) runs to the end of the body as the parser
        // reads it too: no markup in it to cost time, and nothing more to cut.
        if (next == std::string_view::npos || next >= s.size()) break;
        at = s.find('<', next);
    }
    return starts;
}

}  // namespace qb::pfc
