// The JSON that quillbay-cli prints: strings escaped as JSON requires, never invalid UTF-8.
#include <gtest/gtest.h>

#include <functional>

#include "app/cli/Json.h"

namespace qb::cli {
namespace {

TEST(JsonOutput, StringsAreEscapedAndStayValidUtf8) {
    // The views carry their own length, so a zero byte counts as part of a text where the length
    // is given, as with the 3 below.
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    // A byte that belongs to no valid sequence becomes U+FFFD, the bytes EF BF BD, one for each
    // such byte: the cut C3 gives one, C0 AF two and the surrogate ED A0 80 three. The literal
    // with FF is split before b, which would otherwise be read as another hex digit of the escape.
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
    // textOf converts text that is not UTF-8: the byte E9 becomes C3 A9, where jsonString would
    // put U+FFFD.
    EXPECT_EQ(textOf("Zo\xE9").compact(), "\"Zo\xC3\xA9\"");
}

TEST(JsonOutput, ListsPrintOneElementALine) {
    EXPECT_EQ(Json::array().printed(), "[]\n");
    EXPECT_EQ(Json::object().printed(), "{}\n");
    // Only the outermost value is broken over lines, two spaces before each element; the values
    // inside it stay on one line.
    Json list = Json::array();
    list.push(Json::object().set("n", 1).set("ok", true).set("none", Json()));
    list.push(Json::array().push(-2).push("x"));
    EXPECT_EQ(list.printed(), "[\n  {\"n\": 1, \"ok\": true, \"none\": null},\n  [-2, \"x\"]\n]\n");
    EXPECT_EQ(Json::object().set("a", Json::array().push(1)).set("b", "t").printed(),
              "{\n  \"a\": [1],\n  \"b\": \"t\"\n}\n");
}

// The writer lays out what it writes as printed() lays out the same value built first.
TEST(JsonOutput, TheWriterLaysOutAsAValueBuiltFirst) {
    // Each case states one value twice, as a tree and as the calls that write it, so the expected
    // text need not be spelled out.
    struct Case {
        const char* name;
        Json built;
        std::function<void(JsonWriter&)> write;
    };
    const Case cases[] = {
        {"empty array", Json::array(), [](JsonWriter& w) { w.beginArray().endArray(); }},
        {"empty object", Json::object(), [](JsonWriter& w) { w.beginObject().endObject(); }},
        {"a list of objects and arrays",
         Json::array()
             .push(Json::object().set("n", 1).set("ok", true).set("none", Json()).set("e", Json::array()))
             .push(Json::array().push(-2).push("x").push(Json::object())),
         [](JsonWriter& w) {
             w.beginArray().beginObject().key("n").value(1LL).key("ok").value(true).key("none").null();
             w.key("e").beginArray().endArray().endObject();
             w.beginArray().value(-2LL).value("x").beginObject().endObject().endArray().endArray();
         }},
        {"an object with a list and a built value",
         Json::object()
             .set("a", Json::array().push(1).push(2))
             .set("b", "t\"q")
             .set("c", Json::object().set("d", 3)),
         [](JsonWriter& w) {
             w.beginObject().key("a").beginArray().value(1LL).value(2LL).endArray().key("b").value("t\"q");
             w.key("c").value(Json::object().set("d", 3)).endObject();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        JsonWriter writer(out);
        c.write(writer);
        EXPECT_TRUE(writer.done());
        // printed() ends its text with a line break and the writer does not, so one is added for
        // the comparison.
        EXPECT_EQ(out + "\n", c.built.printed());
    }
}

TEST(JsonOutput, TheWriterConvertsFileTextAsTextOfDoes) {
    const std::string_view texts[] = {"plain", "Zo\xE9 \x80 \x93quoted\x94", "tab\there\r\n\"\\",
                                      std::string_view("\x81\x01\0", 3)};
    for (const std::string_view text : texts) {
        std::string out;
        // The writer is a temporary, gone at the end of this statement, so out is complete when it
        // is compared.
        JsonWriter(out).text(text);
        EXPECT_EQ(out, textOf(text).compact()) << text;
    }
}

}  // namespace
}  // namespace qb::cli
