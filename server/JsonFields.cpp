/*
 * Turns members of a parsed JSON body into checked C++ values, or throws an ApiError with status
 * 400 that names the member. The typed readers share one path: member() finds the node, a missing
 * or null one takes the fallback, the empty result or a refusal, and then kind and limits are
 * checked. The two predicates at the end work on plain strings and report by return value instead
 * of throwing.
 */
#include "server/JsonFields.h"

#include "foundation/Strings.h"

#include "server/Service.h"

#include <cmath>

using qz::tools::JSONNode;

namespace service::fields {

namespace {

ApiError badMember(const char* key, const std::string& why)
{
    return ApiError(400, std::string("bad member \"") + key + "\": " + why);
}

// A null body or one that is not an object counts as having no members, so callers may pass either
// and get their fallback or the "missing" refusal.
const JSONNode* member(const JSONNode* body, const char* key)
{
    if (body == nullptr || !body->isObject() || !body->contains_node_at_key(key)) return nullptr;
    return body->get(key);
}

void checkText(const std::string& value, const char* key, size_t maxBytes, Lines lines)
{
    if (value.size() > maxBytes) throw badMember(key, "longer than " + std::to_string(maxBytes) + " bytes");
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative, fall below
    // 0x20 and get every non-ASCII text refused.
    for (unsigned char c : value) {
        const bool lineBreak = c == '\n' || c == '\r' || c == '\t';
        if ((c < 0x20 && !(lines == Lines::Many && lineBreak)) || c == 0x7f) {
            throw badMember(key, "control character");
        }
    }
}

} // namespace

std::string text(const JSONNode* body, const char* key, size_t maxBytes, std::optional<std::string> fallback,
                 Lines lines)
{
    const JSONNode* node = member(body, key);
    if (node == nullptr || node->isNull()) {
        // The fallback is returned as given, without the length and control character checks.
        if (fallback) return *fallback;
        throw badMember(key, "missing");
    }
    if (!node->isString()) throw badMember(key, "not a text");
    std::string value = node->as_string();
    checkText(value, key, maxBytes, lines);
    return value;
}

int64_t integer(const JSONNode* body, const char* key, int64_t low, int64_t high, std::optional<int64_t> fallback)
{
    const JSONNode* node = member(body, key);
    if (node == nullptr || node->isNull()) {
        if (fallback) return *fallback;
        throw badMember(key, "missing");
    }
    if (!node->isNumber()) throw badMember(key, "not a number");
    const double value = node->as_double();
    // Infinity equals its own floor, so it needs the isfinite test. 3.0 passes as 3, while 3.5
    // differs from its floor 3 and is refused.
    if (!std::isfinite(value) || value != std::floor(value)) throw badMember(key, "not a whole number");
    // Must come before the cast below, since converting a double that int64_t can't hold is
    // undefined.
    if (value < static_cast<double>(low) || value > static_cast<double>(high)) {
        throw badMember(key, "outside " + std::to_string(low) + ".." + std::to_string(high));
    }
    return static_cast<int64_t>(value);
}

bool flag(const JSONNode* body, const char* key, std::optional<bool> fallback)
{
    const JSONNode* node = member(body, key);
    if (node == nullptr || node->isNull()) {
        if (fallback) return *fallback;
        throw badMember(key, "missing");
    }
    if (!node->isNumber()) throw badMember(key, "not a flag");
    return node->as_double() != 0.0;
}

// An empty array passes even when required; maxBytes bounds each item, not their sum. One bad item
// refuses the whole list.
std::vector<std::string> textList(const JSONNode* body, const char* key, size_t maxItems, size_t maxBytes,
                                  bool required)
{
    const JSONNode* node = member(body, key);
    std::vector<std::string> values;
    if (node == nullptr || node->isNull()) {
        if (required) throw badMember(key, "missing");
        return values;
    }
    if (!node->isArray()) throw badMember(key, "not a list");
    if (node->as_array().size() > maxItems) throw badMember(key, "more than " + std::to_string(maxItems) + " items");
    for (const JSONNode* element : node->as_array()) {
        if (element == nullptr || !element->isString()) throw badMember(key, "an item is not a text");
        checkText(element->as_string(), key, maxBytes, Lines::One);
        values.push_back(element->as_string());
    }
    return values;
}

// The result can serve as body for further reads; when it is null, those reads find every member
// absent.
const JSONNode* object(const JSONNode* body, const char* key, bool required)
{
    const JSONNode* node = member(body, key);
    if (node == nullptr || node->isNull()) {
        if (required) throw badMember(key, "missing");
        return nullptr;
    }
    if (!node->isObject()) throw badMember(key, "not an object");
    return node;
}

bool isValidUtf8(const std::string& text)
{
    return qz::tools::strings::isValidUtf8(text);
}

bool isPlainId(const std::string& text, size_t maxBytes)
{
    if (text.empty() || text.size() > maxBytes) return false;
    // Explicit ASCII ranges keep the answer independent of the locale.
    for (char c : text) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

} // namespace service::fields
