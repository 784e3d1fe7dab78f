/*
 * Builds a new reader for each call, so calls share no state, and turns both syntax errors and
 * exceptions into a false result with a message.
 */
#include "foundation/JsonText.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace qz::tools {

bool parseJsonText(const char* begin, const char* end, Json::Value* root, std::string* errors)
{
    std::string ignored;
    // Null `errors` is allowed: the message then goes to a local string that is dropped on return.
    std::string& message = errors != nullptr ? *errors : ignored;
    message.clear();
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        return reader->parse(begin, end, root, &message);
    } catch (const std::exception& e) {
        // The reader throws past its nesting limit instead of reporting it.
        message = e.what();
        *root = Json::Value();
        return false;
    }
}

bool parseJsonText(const std::string& text, Json::Value* root, std::string* errors)
{
    return parseJsonText(text.data(), text.data() + text.size(), root, errors);
}

} // namespace qz::tools
