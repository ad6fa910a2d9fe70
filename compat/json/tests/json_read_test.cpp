/*
 * Checks JsonRead on good texts, on broken or too deeply nested ones, and on nesting just inside
 * the limit.
 */
#include "compat/json/json_read.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Nested(3) gives "[[[]]]", so the depth is the number of arrays open at the innermost point.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonRead, ReadsATextAndItsComments) {
    Json::Value v;
    ASSERT_TRUE(json::JsonRead("{\"a\":[1,2],\"b\":\"x\"}", &v));
    EXPECT_EQ(v["a"][1].asInt(), 2);
    EXPECT_EQ(v["b"].asString(), "x");
    ASSERT_TRUE(json::JsonRead("{\"a\": /* note */ 1}", &v, {.allowComments = true}));
    EXPECT_EQ(v["a"].asInt(), 1);
}

// Refusals, returned or thrown by the parser, leave the output as it was.
TEST(JsonRead, RefusesBadTextsAndLeavesTheOutput) {
    const std::string cases[] = {
        "",
        "{",
        "{\"a\":}",
        "[1,2",
        std::string(1016, '['),  // deeper than jsoncpp's own stack limit: it throws
        Nested(json::kJsonDepthLimit + 1),
    };
    for (const std::string& text : cases) {
        // A known value goes in first, so that even a partial write by a refused text would show.
        Json::Value v = "kept";
        EXPECT_FALSE(json::JsonRead(text, &v)) << text.substr(0, 40);
        EXPECT_EQ(v.asString(), "kept") << text.substr(0, 40);
    }
}

TEST(JsonRead, NestingUpToTheLimitIsRead) {
    Json::Value v;
    EXPECT_TRUE(json::JsonRead(Nested(json::kJsonDepthLimit - 1), &v));
    EXPECT_TRUE(v.isArray());
}

}  // namespace
