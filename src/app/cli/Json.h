#pragma once
// JSON output of quillbay-cli: a value built in memory, then printed so that a person can read
// it and a script can parse it (an array one element a line, an object one member a line).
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
    bool isArray() const { return std::holds_alternative<Elements>(value_); }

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

// The text as a JSON string, quotes included.
std::string jsonString(std::string_view utf8);

}  // namespace qb::cli
