// The one reader of JSON texts that come from outside (a page, a browser, a caller of a
// control): nesting is bounded and every failure of the parser, returned or thrown, is a
// plain refusal.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>

namespace json {

// The deepest nesting of arrays and objects a text may have; a deeper one is refused.
constexpr int kJsonDepthLimit = 128;

struct TJsonReadOptions {
    bool allowComments = false;  // "//" and "/* */" comments are skipped
};

// Parses the whole text into *out and returns true; on any failure returns false and
// leaves *out untouched.
bool JsonRead(const char* begin, const char* end, Json::Value* out, const TJsonReadOptions& options = {});
bool JsonRead(const std::string& text, Json::Value* out, const TJsonReadOptions& options = {});

}  // namespace json
