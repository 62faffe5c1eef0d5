#include "aolstore/format/HtmlText.h"

#include "aolstore/format/HtmlPieces.h"
#include "aolstore/format/TextLayout.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace qb::pfc {

namespace {

constexpr std::string_view kCrLf = "\r\n";

bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// The client breaks lines with DEL, also inside tags.
bool isSourceSpace(char c) { return isHtmlSpace(c) || c == '\x7F'; }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (asciiLower(text[i]) != prefix[i]) return false;
    return true;
}

// Elements that stand on lines of their own: their start and their end end the line before.
constexpr GumboTag kLineTags[] = {GUMBO_TAG_DIV,    GUMBO_TAG_LI,       GUMBO_TAG_DT,      GUMBO_TAG_TABLE,
                                  GUMBO_TAG_TR,     GUMBO_TAG_CAPTION,  GUMBO_TAG_ADDRESS, GUMBO_TAG_CENTER,
                                  GUMBO_TAG_FORM,   GUMBO_TAG_FIELDSET, GUMBO_TAG_SECTION, GUMBO_TAG_ARTICLE,
                                  GUMBO_TAG_HEADER, GUMBO_TAG_FOOTER,   GUMBO_TAG_NAV,     GUMBO_TAG_ASIDE,
                                  GUMBO_TAG_MAIN,   GUMBO_TAG_FIGURE,   GUMBO_TAG_BODY};
// And these stand apart, an empty line before and after them.
constexpr GumboTag kParagraphTags[] = {GUMBO_TAG_P,  GUMBO_TAG_PRE, GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3,
                                       GUMBO_TAG_H4, GUMBO_TAG_H5,  GUMBO_TAG_H6, GUMBO_TAG_DL};

template <std::size_t N>
bool isOneOf(GumboTag tag, const GumboTag (&tags)[N]) {
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// Elements whose content is not text to read.
bool isHidden(GumboTag tag) {
    return tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE ||
           tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_NOFRAMES;
}

std::string_view attribute(const GumboElement& e, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
    return a ? std::string_view(a->value) : std::string_view();
}

bool sameAddress(std::string_view linkText, std::string_view href) {
    if (startsWithIgnoreCase(href, "mailto:")) href.remove_prefix(7);
    return linkText == href;
}

// The address a link's text is followed by, or nothing for a link within the message.
std::string_view shownAddress(std::string_view href) {
    if (href.empty() || href.front() == '#' || startsWithIgnoreCase(href, "javascript:")) return {};
    return href;
}

struct Frame {
    const GumboNode* node;
    unsigned next = 0;     // the child to visit next
    bool ownList = false;  // an item outside any list stands for its list
};

int listStart(const GumboElement& e) {
    const std::string_view start = attribute(e, "start");
    int n = 0;
    for (const char c : start.substr(0, 6)) {
        if (c < '0' || c > '9') return 1;
        n = n * 10 + (c - '0');
    }
    return start.empty() ? 1 : n;
}

void enter(const GumboElement& e, Frame& f, TextLayout& out, int& preformatted) {
    const GumboTag tag = e.tag;
    if (isOneOf(tag, kParagraphTags)) out.paragraph();
    if (isOneOf(tag, kLineTags)) out.endLine();
    switch (tag) {
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_TEXTAREA: ++preformatted; break;
        case GUMBO_TAG_BLOCKQUOTE: out.beginQuote(); break;
        case GUMBO_TAG_UL:
        case GUMBO_TAG_MENU:
        case GUMBO_TAG_DIR: out.beginList(false, 1); break;
        case GUMBO_TAG_OL: out.beginList(true, listStart(e)); break;
        case GUMBO_TAG_LI:
            if (!out.inList()) {
                out.beginList(false, 1);
                f.ownList = true;
            }
            out.beginItem();
            break;
        case GUMBO_TAG_DD: out.beginIndent(); break;
        case GUMBO_TAG_HR: out.rule(); break;
        case GUMBO_TAG_A: out.beginLink(); break;
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH: out.separate(); break;
        case GUMBO_TAG_IMG: out.text(attribute(e, "alt"), false); break;
        default: break;
    }
}

void leave(const GumboElement& e, const Frame& f, TextLayout& out, int& preformatted) {
    const GumboTag tag = e.tag;
    switch (tag) {
        case GUMBO_TAG_BR: out.lineBreak(); break;
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_TEXTAREA: --preformatted; break;
        case GUMBO_TAG_BLOCKQUOTE: out.endQuote(); break;
        case GUMBO_TAG_UL:
        case GUMBO_TAG_MENU:
        case GUMBO_TAG_DIR:
        case GUMBO_TAG_OL: out.endList(); break;
        case GUMBO_TAG_LI:
            if (f.ownList) out.endList();
            break;
        case GUMBO_TAG_DD: out.endIndent(); break;
        case GUMBO_TAG_A: {
            const std::string_view href = shownAddress(attribute(e, "href"));
            std::string linkText = out.endLink();
            const std::size_t first = linkText.find_first_not_of(" \t\r\n");
            linkText = first == std::string::npos ? std::string() : linkText.substr(first);
            while (!linkText.empty() && isHtmlSpace(linkText.back())) linkText.pop_back();
            if (!href.empty() && !sameAddress(linkText, href))
                out.word(linkText.empty() ? std::string(href) : "<" + std::string(href) + ">");
            break;
        }
        default: break;
    }
    if (isOneOf(tag, kLineTags)) out.endLine();
    if (isOneOf(tag, kParagraphTags)) out.paragraph();
}

void walk(const GumboNode* root, TextLayout& out) {
    std::vector<Frame> stack{{root}};
    int preformatted = 0;
    while (!stack.empty()) {
        Frame& f = stack.back();
        const GumboNode* node = f.node;
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) {
            if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
                node->type == GUMBO_NODE_CDATA)
                out.text(node->v.text.text, preformatted > 0);
            stack.pop_back();
            continue;
        }
        const bool element = node->type == GUMBO_NODE_ELEMENT;
        const GumboVector& children = element ? node->v.element.children : node->v.document.children;
        if (f.next == 0 && element) {
            if (isHidden(node->v.element.tag)) {
                stack.pop_back();
                continue;
            }
            enter(node->v.element, f, out, preformatted);
        }
        if (f.next < children.length) {
            const auto* child = static_cast<const GumboNode*>(children.data[f.next++]);
            stack.push_back({child});
            continue;
        }
        if (element) leave(node->v.element, f, out, preformatted);
        stack.pop_back();
    }
}

struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// Whether text starts with the name, in any letter case, followed by the end of a tag's name.
bool isTagNamed(std::string_view text, std::string_view name) {
    if (!startsWithIgnoreCase(text, name)) return false;
    if (text.size() == name.size()) return true;
    const char next = text[name.size()];
    return next == '>' || next == '/' || isSourceSpace(next);
}

// What an HTML body starts with: a document's own start, or a tag of the elements the AOL
// clients write into the letters they send as fragments (<FONT>, <B>, <BR> ...). A word in
// angle brackets that is no such tag ("<grin>") starts no HTML.
bool startsWithMarkup(std::string_view text) {
    static constexpr std::string_view kOpeners[] = {
        "html",       "head",   "body", "meta",  "title", "style", "font", "b",     "i",  "u",
        "s",          "strike", "br",   "p",     "div",   "span",  "a",    "img",   "hr", "center",
        "blockquote", "pre",    "tt",   "table", "ul",    "ol",    "h1",   "h2",    "h3", "h4",
        "h5",         "h6",     "big",  "small", "sub",   "sup",   "em",   "strong"};
    if (!text.starts_with('<')) return false;
    text.remove_prefix(1);
    if (text.starts_with("!--") || startsWithIgnoreCase(text, "!doctype html")) return true;
    return std::any_of(std::begin(kOpeners), std::end(kOpeners),
                       [&](std::string_view name) { return isTagNamed(text, name); });
}

}  // namespace

bool isHtmlBody(std::string_view text) {
    // A byte order mark, white space and the client's line breaks may come before the markup.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t start = std::min(
        text.size(),
        static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), isSourceSpace) - text.begin()));
    if (startsWithMarkup(text.substr(start))) return true;
    // The lines of a fragment are its <BR> tags; a letter about tags has lines of its own.
    if (text.find('<') == std::string_view::npos ||
        std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\x7F'; }))
        return false;
    std::size_t breaks = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        if (isTagNamed(text.substr(at + 1), "br") && ++breaks == 2) return true;
    return false;
}

std::string declaredCharset(std::string_view html) {
    // The <meta> elements of a letter's head; a name further on is no declaration of the whole.
    constexpr std::size_t kHeadLimit = 8192;
    html = html.substr(0, kHeadLimit);
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        if (!isTagNamed(html.substr(at + 1), "meta")) continue;
        const std::string_view tag = html.substr(at, html.find('>', at) - at);
        for (std::size_t c = 0; c + 7 <= tag.size(); ++c) {
            if (!startsWithIgnoreCase(tag.substr(c), "charset")) continue;
            std::size_t v = c + 7;
            while (v < tag.size() && isSourceSpace(tag[v])) ++v;
            if (v >= tag.size() || tag[v] != '=') continue;
            ++v;
            while (v < tag.size() && (isSourceSpace(tag[v]) || tag[v] == '"' || tag[v] == '\'')) ++v;
            std::string name;
            for (; v < tag.size(); ++v) {
                const char ch = tag[v];
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_' && ch != ':' &&
                    ch != '.')
                    break;
                name += asciiLower(ch);
            }
            if (!name.empty()) return name;
        }
    }
    return {};
}

std::string htmlToText(std::string_view utf8Html) {
    std::string source(utf8Html);
    std::replace(source.begin(), source.end(), '\x7F', '\n');
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // the errors of tag soup are no use here, and they cost memory
    TextLayout out;
    const std::vector<std::size_t> starts = htmlPieceStarts(source);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : source.size();
        const std::unique_ptr<GumboOutput, OutputDeleter> parsed(
            gumbo_parse_with_options(&options, source.data() + starts[i], end - starts[i]));
        walk(parsed->document, out);
    }
    return out.take();
}

}  // namespace qb::pfc
