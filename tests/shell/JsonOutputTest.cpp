// The JSON that quillbay-cli prints: strings escaped as JSON requires, never invalid UTF-8.
#include <gtest/gtest.h>

#include "app/cli/Json.h"

namespace qb::cli {
namespace {

TEST(JsonOutput, StringsAreEscapedAndStayValidUtf8) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\r\n\t", "\"\\r\\n\\t\""},
        {std::string_view("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xAE", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xAE\""},
        // Bytes of a file name that are no UTF-8: a lone byte, a cut sequence, an overlong
        // form, a surrogate.
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), c.out) << c.in;
    EXPECT_EQ(textOf("Zo\xE9").compact(), "\"Zo\xC3\xA9\"");
}

TEST(JsonOutput, ListsPrintOneElementALine) {
    EXPECT_EQ(Json::array().printed(), "[]\n");
    EXPECT_EQ(Json::object().printed(), "{}\n");
    Json list = Json::array();
    list.push(Json::object().set("n", 1).set("ok", true).set("none", Json()));
    list.push(Json::array().push(-2).push("x"));
    EXPECT_EQ(list.printed(), "[\n  {\"n\": 1, \"ok\": true, \"none\": null},\n  [-2, \"x\"]\n]\n");
    EXPECT_EQ(Json::object().set("a", Json::array().push(1)).set("b", "t").printed(),
              "{\n  \"a\": [1],\n  \"b\": \"t\"\n}\n");
}

}  // namespace
}  // namespace qb::cli
