#pragma once
// Lays out the text of an HTML body as a text converter of the trade does (w3m's dump is the
// model): runs of white space folded outside preformatted text, one empty line between
// paragraphs and headings, list items behind a bullet or their number and indented by their
// depth, quoted text behind "> " per level, rules as a line. The text is UTF-8 with CR LF.

#include <string>
#include <string_view>
#include <vector>

namespace qb::pfc {

class TextLayout {
public:
    // Text of the source: white space folds into one blank unless preformatted.
    void text(std::string_view s, bool preformatted);
    // A word of its own (a link's address): a blank before it unless it starts the line.
    void word(std::string_view s);
    // A blank before what follows (a table cell).
    void separate() { space_ = true; }
    // <BR>: ends the line, an empty one too.
    void lineBreak();
    // Ends the line, when one is open.
    void endLine();
    // A paragraph, heading or list stands apart: one empty line before what follows.
    void paragraph();
    // A rule across the text.
    void rule();

    void beginQuote();
    void endQuote();
    // A list: its items are indented below what holds it.
    void beginList(bool numbered, int start);
    void endList();
    bool inList() const;
    // A list item starts its line with the list's bullet or its next number.
    void beginItem();
    // A definition, indented under its term.
    void beginIndent();
    void endIndent();

    // What a link's text was, from its start to its end (links do not nest).
    void beginLink();
    std::string endLink();

    // The text, without white space at its end.
    std::string take();

private:
    struct Level {
        enum Kind { Quote, List, Indent } kind;
        bool numbered = false;
        int next = 1;
        std::string marker;  // for the next line only: the bullet or number of an item
    };
    void put(char c);
    void openLine();
    // Writes the empty line a paragraph asked for, behind the prefix of the levels open now.
    void flushBlank();
    std::string prefix(bool forEmptyLine);

    std::string out_;
    std::vector<Level> levels_;
    bool lineOpen_ = false;  // the current line has its prefix
    bool lineText_ = false;  // and text after it
    bool space_ = false;
    bool blankWanted_ = false;
    bool blankLast_ = false;  // the last line written is empty
    bool capturing_ = false;
    std::string link_;
};

}  // namespace qb::pfc
