#pragma once
// JSON output of quillbay-cli: a value built in memory, or written out as it is produced, and
// printed so that a person can read it and a script can parse it (an array one element a line,
// an object one member a line).
// Texts are UTF-8; bytes that are not (a file name from elsewhere) come out as U+FFFD.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qb::cli {

class Json {
public:
    Json() = default;  // null
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    Json(int value) : value_(static_cast<long long>(value)) {}
    Json(long value) : value_(static_cast<long long>(value)) {}
    Json(long long value) : value_(value) {}
    Json(unsigned value) : value_(static_cast<long long>(value)) {}
    Json(unsigned long value) : value_(static_cast<long long>(value)) {}
    Json(unsigned long long value) : value_(static_cast<long long>(value)) {}
    Json(const char* utf8) : value_(std::string(utf8)) {}
    Json(std::string utf8) : value_(std::move(utf8)) {}
    Json(std::string_view utf8) : value_(std::string(utf8)) {}

    static Json object() { return Json(Members{}); }
    static Json array() { return Json(Elements{}); }

    // Adds a member to an object, in order.
    Json& set(std::string key, Json value);
    // Adds an element to an array.
    Json& push(Json value);

    // The value on one line.
    std::string compact() const;
    // The value as printed: an array or object one element or member a line, ending with a
    // line break.
    std::string printed() const;

private:
    using Members = std::vector<std::pair<std::string, Json>>;
    using Elements = std::vector<Json>;
    explicit Json(Members members) : value_(std::move(members)) {}
    explicit Json(Elements elements) : value_(std::move(elements)) {}
    void appendCompact(std::string& out) const;

    std::variant<std::nullptr_t, bool, long long, std::string, Members, Elements> value_ = nullptr;
};

// A text from the data files (code page 1252) as a JSON string value.
Json textOf(std::string_view cp1252);

// JSON written straight into a text as it is produced, laid out as Json::printed lays it out
// (the outermost array or object one element or member a line, everything inside on one line),
// without building the value first: a listing of every message costs its output and no more.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    // A member's name: a name of the program's own, plain ASCII that needs no escaping.
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view utf8);
    JsonWriter& value(const char* utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(const std::string& utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(long long number);
    JsonWriter& value(bool flag);
    JsonWriter& null();
    // A text from the data files (code page 1252), converted on the way.
    JsonWriter& text(std::string_view cp1252);
    // A value built as a Json, in its one-line form.
    JsonWriter& value(const Json& json);

    // True when every array and object opened has been closed.
    bool done() const { return depth_ == 0; }

private:
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    // The separator before an element or a member of the container open now.
    void separate();

    std::string& out_;
    int depth_ = 0;
    bool first_ = true;      // nothing written yet in the container open now
    bool afterKey_ = false;  // the value of a member comes next
};

// The text as a JSON string, quotes included.
std::string jsonString(std::string_view utf8);

}  // namespace qb::cli
