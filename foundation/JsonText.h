#pragma once

#include <string>

namespace Json {
class Value;
}

namespace qz::tools {

// Reads one JSON document from text that may come from anywhere (shared worlds, downloaded
// files, hand-edited configuration). Never throws: the reader's own failures, such as nesting
// deeper than it allows, come back as false with their message in `errors`, like any syntax
// error. Comments are allowed and dropped.
bool parseJsonText(const char* begin, const char* end, Json::Value* root, std::string* errors);
bool parseJsonText(const std::string& text, Json::Value* root, std::string* errors);

} // namespace qz::tools
