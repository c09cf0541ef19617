/*
 * Checks the parsing of JSON from outside and the text that describes it. parseUntrusted returns a
 * discarded value for input that is malformed or nested beyond kMaxDepth, while
 * parseUntrustedOrThrow throws a runtime_error for the same input, so each row is put through
 * both. The remaining checks keep messages short and printable however large the input is.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace {

// Wraps a single number in the given levels: nested(2) gives "[[1]]". The number itself adds no
// level.
std::string nested(int levels, const char* open = "[", const char* close = "]") {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += "1";
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

TEST(UntrustedJson, DocumentsBeyondTheDepthLimitAreRefusedLikeMalformedOnes) {
    struct Row {
        const char* name;
        std::string text;
        bool accepted;
    };
    std::string deepObject;
    for (int i = 0; i < 100000; ++i)
        deepObject += "{\"a\":";
    const std::vector<Row> rows = {
        {"flat index", R"({"countries": [{"id": "de", "age": 16}]})", true},
        {"at the limit", nested(engine::json::kMaxDepth), true},
        {"one level more", nested(engine::json::kMaxDepth + 1), false},
        {"a hundred thousand arrays", nested(100000), false},
        {"a hundred thousand objects, unclosed", deepObject, false},
        {"brackets inside text do not count", "{\"a\": \"" + std::string(500, '[') + "\\\"[[\"}", true},
        {"malformed", "{\"a\": ", false},
        {"empty", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto parsed = engine::json::parseUntrusted(row.text);
        EXPECT_EQ(!parsed.is_discarded(), row.accepted);
        if (row.accepted) {
            // The throwing form must agree with the discarding one on every row.
            EXPECT_NO_THROW(engine::json::parseUntrustedOrThrow(row.text));
        } else {
            EXPECT_THROW(engine::json::parseUntrustedOrThrow(row.text), std::runtime_error);
        }
    }
}

TEST(UntrustedJson, MessagesNeverCarryAWholeDocument) {
    auto big = nlohmann::json::array();
    for (int i = 0; i < 9999; ++i)
        big.push_back(i);
    EXPECT_EQ(engine::json::describe(big), "an array of 9999");
    EXPECT_EQ(engine::json::describe(nlohmann::json::parse(R"({"a": 1, "b": [2]})")),
              "an object of 2 member(s)");
    EXPECT_EQ(engine::json::describe(nlohmann::json(1.5)), "1.5");
    auto text = engine::json::describe(nlohmann::json(std::string(5000, 'x')), 48);
    // The text is cut to 48 characters and three dots follow, 51 in all.
    EXPECT_EQ(text.size(), 51u);
    EXPECT_EQ(text.substr(48), "...");
    EXPECT_EQ(engine::Log::printable("a\nb\x1b[2J\x7f"), "a\\x0ab\\x1b[2J\\x7f");
    // The first text is a string that never ends. The second has valid syntax, but its number is
    // too large for a double.
    for (const std::string& text : {"\"" + std::string(100000, 'q'), "[" + std::string(100000, '1') + "]"}) {
        EXPECT_TRUE(engine::json::parseUntrusted(text).is_discarded());
        try {
            engine::json::parseUntrustedOrThrow(text);
            // Records a failure without throwing, so the catch below cannot hide it.
            ADD_FAILURE() << "a broken document parsed";
        } catch (const std::runtime_error& e) {
            EXPECT_LT(std::string(e.what()).size(), 210u) << "the message is cut";
        }
    }
}

}  // namespace
