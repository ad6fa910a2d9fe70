/*
 * Wraps the jsoncpp reader: both overloads meet in the pointer one, which sets the limits, parses
 * and hands the value over only on success.
 */
#include "compat/json/json_read.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace json {

bool JsonRead(const char* begin, const char* end, Json::Value* out, const TJsonReadOptions& options) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = options.allowComments;
    builder["collectComments"] = false;
    builder["stackLimit"] = kJsonDepthLimit;
    // A text that breaks off halfway, such as "[1,2", can fill only this local value, never *out.
    Json::Value value;
    std::string errors;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(begin, end, &value, &errors)) return false;
    } catch (const std::exception&) {
        // jsoncpp throws when the nesting passes its stack limit.
        return false;
    }
    *out = std::move(value);
    return true;
}

bool JsonRead(const std::string& text, Json::Value* out, const TJsonReadOptions& options) {
    return JsonRead(text.data(), text.data() + text.size(), out, options);
}

}  // namespace json
