/*
 * Builds plain text with CR LF line ends from a stream of text and block calls, laying out nested
 * quotes, lists and indents. Text reaches the output through put, which opens a line only when a
 * character needs it: first a blank line still owed, then the prefix made from levels_, outermost
 * first. Block calls mostly just end the line, change levels_ and note that a blank line is
 * wanted. take comes last, since it moves the buffer out.
 */
#include "aolstore/format/TextLayout.h"

namespace qb::pfc {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// How far a list, or a definition, is indented below what holds it.
constexpr std::size_t kIndent = 4;
constexpr std::string_view kBullet = "\u2022";  // cp1252 has it, so the memos keep it
constexpr std::size_t kRuleWidth = 40;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

void TextLayout::text(std::string_view s, bool preformatted) {
    for (const char c : s) {
        if (preformatted) {
            if (c == '\n')
                lineBreak();
            else if (c != '\r')
                put(c);
        } else if (isSpace(c)) {
            // A run of white space only sets this flag, so "a \n b" gives "a b", and blanks at
            // either end of a line vanish.
            space_ = true;
        } else {
            if (space_ && lineText_) put(' ');
            space_ = false;
            put(c);
        }
    }
}

void TextLayout::word(std::string_view s) {
    if (s.empty()) return;
    if (lineText_) put(' ');
    space_ = false;
    for (const char c : s) put(c);
}

void TextLayout::lineBreak() {
    // With no line open, the break makes an empty line; blankLast_ then keeps a following
    // paragraph from adding a second one.
    const bool empty = !lineOpen_;
    if (empty) {
        flushBlank();
        out_ += prefix(true);
    }
    out_ += kCrLf;
    lineOpen_ = lineText_ = space_ = false;
    blankLast_ = empty;
}

void TextLayout::endLine() {
    if (lineOpen_) {
        out_ += kCrLf;
        lineOpen_ = lineText_ = false;
    }
    space_ = false;
}

void TextLayout::paragraph() {
    endLine();
    // The blank line is only owed until something follows, so repeated calls give one and the text
    // never ends with it.
    if (!out_.empty() && !blankLast_) blankWanted_ = true;
}

void TextLayout::flushBlank() {
    if (!blankWanted_) return;
    blankWanted_ = false;
    out_ += prefix(true);
    out_ += kCrLf;
    blankLast_ = true;
}

void TextLayout::rule() {
    endLine();
    openLine();
    for (std::size_t i = 0; i < kRuleWidth; ++i) out_ += '-';
    lineText_ = true;
    endLine();
}

void TextLayout::beginQuote() {
    paragraph();
    // Written before the level is pushed, so the blank line carries no "> " of the new quote.
    flushBlank();
    levels_.push_back({Level::Quote, false, 1, {}});
}

void TextLayout::endQuote() {
    endLine();
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it)
        if (it->kind == Level::Quote) {
            // Removes just the innermost quote; levels left open inside it stay. The base of the
            // next reverse iterator points at this same element.
            levels_.erase(std::next(it).base());
            break;
        }
    // The empty line after the quote is the outer text's.
    paragraph();
}

void TextLayout::beginList(bool numbered, int start) {
    if (inList())
        endLine();
    else
        paragraph();
    flushBlank();
    levels_.push_back({Level::List, numbered, start, {}});
}

void TextLayout::endList() {
    // Popped before the test, so a nested list ends without a blank line and the outermost one
    // asks for it.
    if (!levels_.empty() && levels_.back().kind == Level::List) levels_.pop_back();
    if (inList())
        endLine();
    else
        paragraph();
}

bool TextLayout::inList() const {
    for (const Level& l : levels_)
        if (l.kind == Level::List) return true;
    return false;
}

void TextLayout::beginItem() {
    endLine();
    if (levels_.empty() || levels_.back().kind != Level::List) return;
    Level& list = levels_.back();
    std::string marker = list.numbered ? std::to_string(list.next++) + "." : std::string(kBullet);
    // The bullet takes several bytes but one column. Padding makes " 1. " and "10. " both four
    // wide; "100. " runs over.
    const std::size_t shown = list.numbered ? marker.size() : 1;
    if (shown + 1 < kIndent) marker.insert(0, kIndent - 1 - shown, ' ');
    list.marker = marker + " ";
}

void TextLayout::beginIndent() {
    endLine();
    levels_.push_back({Level::Indent, false, 1, {}});
}

void TextLayout::endIndent() {
    endLine();
    if (!levels_.empty() && levels_.back().kind == Level::Indent) levels_.pop_back();
}

void TextLayout::beginLink() {
    capturing_ = true;
    link_.clear();
}

std::string TextLayout::endLink() {
    capturing_ = false;
    return std::move(link_);
}

std::string TextLayout::take() {
    while (!out_.empty() && isSpace(out_.back())) out_.pop_back();
    return std::move(out_);
}

std::string TextLayout::prefix(bool forEmptyLine) {
    std::string p;
    for (Level& l : levels_) {
        if (l.kind == Level::Quote) {
            p += "> ";
        } else if (!l.marker.empty() && !forEmptyLine) {
            p += l.marker;
            // A marker shows on the item's first line only; later lines get four blanks. Empty
            // lines leave it waiting.
            l.marker.clear();
        } else {
            p.append(kIndent, ' ');
        }
    }
    if (forEmptyLine)
        while (!p.empty() && p.back() == ' ') p.pop_back();
    return p;
}

void TextLayout::openLine() {
    if (lineOpen_) return;
    flushBlank();
    out_ += prefix(false);
    lineOpen_ = true;
    blankLast_ = false;
}

void TextLayout::put(char c) {
    // Must precede the look at out_.back(), which a new prefix would change.
    openLine();
    // A no-break space is a blank to the hand-held; only the folding leaves it alone.
    const bool noBreakSpace = c == '\xA0' && !out_.empty() && out_.back() == '\xC2';
    if (noBreakSpace)
        out_.back() = ' ';
    else
        out_ += c;
    if (capturing_ && noBreakSpace && !link_.empty())
        link_.back() = ' ';
    else if (capturing_)
        link_ += c;
    lineText_ = true;
}

}  // namespace qb::pfc
