#pragma once
// Reading the members of a request's JSON body with the checks every member gets: its kind,
// a length in bytes, no control characters in one-line texts, numbers within a range. Any
// member that fails is a refusal (HTTP 400) naming the member.

#include "foundation/JSONNode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace service::fields {

enum class Lines { One, Many };

// A text member. Absent: the fallback when one is given, else a refusal.
std::string text(const qz::tools::JSONNode* body, const char* key, size_t maxBytes,
                 std::optional<std::string> fallback = std::nullopt, Lines lines = Lines::One);
// A whole number within [low, high]; a JSON number with a fraction is refused.
int64_t integer(const qz::tools::JSONNode* body, const char* key, int64_t low, int64_t high,
                std::optional<int64_t> fallback = std::nullopt);
// A flag: any number (booleans are numbers in the tree), other than 0 meaning true.
bool flag(const qz::tools::JSONNode* body, const char* key, std::optional<bool> fallback = std::nullopt);
// An array of texts, each checked as text() checks one.
std::vector<std::string> textList(const qz::tools::JSONNode* body, const char* key, size_t maxItems, size_t maxBytes,
                                  bool required = true);
// An object member (not owned); null when absent and not required.
const qz::tools::JSONNode* object(const qz::tools::JSONNode* body, const char* key, bool required = true);

// Whole text is valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(const std::string& text);
// Text of letters, digits, "_" and "-" only, 1 to maxBytes long.
bool isPlainId(const std::string& text, size_t maxBytes);

} // namespace service::fields
