#pragma once
// The text of an HTML body, as a memo on the hand-held wants it: line breaks for <BR>, <P>,
// <DIV> and the end of every other block, no tags, the entities decoded as the characters they
// name, and a link's address after its text where they differ.
// The parsing is an HTML5 parser's (gumbo), so the tag soup of mail clients reads as a browser
// would read it.

#include <string>
#include <string_view>

namespace qb::pfc {

// True when a body text is HTML: it starts (after white space) with a document's markup or a
// tag the AOL clients write into letters, or it is a fragment of one line broken by <BR> tags.
// A plain letter stays plain whatever tags it mentions after its first word.
bool isHtmlBody(std::string_view cp1252Text);

// The character set a <meta> element of the body names ("utf-8", "koi8-r"), in lower case;
// empty when none does.
std::string declaredCharset(std::string_view html);

// The text of the HTML, both in UTF-8, with CR LF line breaks; a DEL byte in the HTML (the
// client's line break) counts as the line break of the source, which HTML shows as a space.
std::string htmlToText(std::string_view utf8Html);

}  // namespace qb::pfc
