/*
 * Produces JSON text in two ways with a common layout: a Json tree is filled through set and push
 * and then rendered, while JsonWriter appends to the caller's string as its methods are called.
 * Both quote texts through appendQuoted, which copies plain runs and leaves other bytes to an
 * escaping function. JsonWriter keeps its depth and two flags between calls, and separate reads
 * them to choose what precedes the next item. Its calls must therefore come in document order,
 * with key before a member's value and a close for every open.
 */
#include "app/cli/Json.h"

#include "platform/Charset.h"
#include "platform/Cp1252.h"

namespace qb::cli {

namespace {

// True for the bytes a JSON string holds as they are: printable ASCII but the quote and the
// backslash.
constexpr bool plainJsonByte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// The escapes of the bytes that are no plain ASCII.
void appendEscaped(std::string& out, std::string_view utf8, std::size_t& i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                constexpr char kHex[] = "0123456789abcdef";
                out += {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            } else if (const std::size_t n = utf8SequenceLength(utf8.substr(i)); n > 0) {
                out.append(utf8.substr(i, n));
                // A valid sequence is copied whole, so i moves by its length and the single step
                // at the end is skipped.
                i += n;
                return;
            } else {
                // One replacement for each bad byte: three stray bytes give three U+FFFD.
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is no UTF-8
            }
    }
    ++i;
}

// The text quoted: runs of plain ASCII, most of any text, copied at once, and each other byte
// handed to other, which appends its form and moves i past it.
template <typename Other>
void appendQuoted(std::string& out, std::string_view text, Other other) {
    // other must move i forward, or the loop would not end. For a"b the run "a" is copied, other
    // gets i = 1 and moves it to 2, then "b" is copied.
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = i;
        while (run < text.size() && plainJsonByte(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text.data() + i, run - i);
        i = run;
        if (i < text.size()) other(i);
    }
    out += '"';
}

void appendJsonString(std::string& out, std::string_view utf8) {
    appendQuoted(out, utf8, [&](std::size_t& i) { appendEscaped(out, utf8, i); });
}

}  // namespace

std::string jsonString(std::string_view utf8) {
    std::string out;
    appendJsonString(out, utf8);
    return out;
}

Json textOf(std::string_view cp1252) { return Json(cp1252ToUtf8(cp1252)); }

// The value must have been made with Json::object(); on anything else std::get throws
// std::bad_variant_access. Keys are not compared, so a key set twice is printed twice.
Json& Json::set(std::string key, Json value) {
    std::get<Members>(value_).emplace_back(std::move(key), std::move(value));
    return *this;
}

Json& Json::push(Json value) {
    // A default Json is null, not an empty array, so this throws unless the value began as
    // Json::array().
    std::get<Elements>(value_).push_back(std::move(value));
    return *this;
}

void Json::appendCompact(std::string& out) const {
    if (std::holds_alternative<std::nullptr_t>(value_)) {
        out += "null";
    } else if (const bool* b = std::get_if<bool>(&value_)) {
        out += *b ? "true" : "false";
    } else if (const long long* n = std::get_if<long long>(&value_)) {
        out += std::to_string(*n);
    } else if (const std::string* s = std::get_if<std::string>(&value_)) {
        appendJsonString(out, *s);
    } else if (const Members* members = std::get_if<Members>(&value_)) {
        out += '{';
        for (std::size_t i = 0; i < members->size(); ++i) {
            if (i) out += ", ";
            appendJsonString(out, (*members)[i].first);
            out += ": ";
            (*members)[i].second.appendCompact(out);
        }
        out += '}';
    } else {
        // The only alternative left after the tests above.
        const Elements& elements = std::get<Elements>(value_);
        out += '[';
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i) out += ", ";
            elements[i].appendCompact(out);
        }
        out += ']';
    }
}

std::string Json::compact() const {
    std::string out;
    appendCompact(out);
    return out;
}

// Only the outermost container is spread over lines; members are rendered compactly, so {"a": [1,
// 2]} takes three lines. Scalars and empty containers fall through to the one-line form.
std::string Json::printed() const {
    std::string out;
    if (const Members* members = std::get_if<Members>(&value_); members && !members->empty()) {
        out += "{\n";
        for (std::size_t i = 0; i < members->size(); ++i) {
            out += "  " + jsonString((*members)[i].first) + ": ";
            (*members)[i].second.appendCompact(out);
            out += i + 1 < members->size() ? ",\n" : "\n";
        }
        return out + "}\n";
    }
    if (const Elements* elements = std::get_if<Elements>(&value_); elements && !elements->empty()) {
        out += "[\n";
        for (std::size_t i = 0; i < elements->size(); ++i) {
            out += "  ";
            (*elements)[i].appendCompact(out);
            out += i + 1 < elements->size() ? ",\n" : "\n";
        }
        return out + "]\n";
    }
    return compact() + "\n";
}

void JsonWriter::separate() {
    // The key has already written the separator for this member, so its value only clears the
    // flag.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // For an outermost array of 1 and 2 this writes "\n  " before the 1 and ",\n  " before the 2.
    // Deeper down the first item gets nothing and later ones ", ".
    if (depth_ == 1)
        out_ += first_ ? "\n  " : ",\n  ";
    else if (!first_)
        out_ += ", ";
    first_ = false;
}

JsonWriter& JsonWriter::open(char bracket) {
    // Runs before the depth grows, because the separator belongs to the surrounding container.
    if (depth_ > 0) separate();
    out_ += bracket;
    ++depth_;
    first_ = true;
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    // An empty container closes on the line it opened; a filled outermost one on a line of its own.
    if (depth_ == 1 && !first_) out_ += '\n';
    out_ += bracket;
    --depth_;
    // The closed container is itself an item of the one around it, which is thus no longer empty.
    // That is why one flag serves all depths without a stack.
    first_ = false;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    out_ += '"';
    out_ += name;
    out_ += "\": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view utf8) {
    separate();
    appendJsonString(out_, utf8);
    return *this;
}

JsonWriter& JsonWriter::value(long long number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::text(std::string_view cp1252) {
    separate();
    appendQuoted(out_, cp1252, [&](std::size_t& i) {
        // Below 0x80 code page 1252 and UTF-8 agree, so the common escapes apply. Higher bytes
        // must not go there, where they would be read as UTF-8; 0xE9 is converted to the two bytes
        // C3 A9 instead.
        if (static_cast<unsigned char>(cp1252[i]) < 0x80) return appendEscaped(out_, cp1252, i);
        appendCp1252AsUtf8(out_, cp1252.substr(i, 1));
        ++i;
    });
    return *this;
}

JsonWriter& JsonWriter::value(const Json& json) {
    separate();
    out_ += json.compact();
    return *this;
}

}  // namespace qb::cli
