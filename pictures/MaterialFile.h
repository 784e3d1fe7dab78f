#pragma once

#include <memory>
#include <string>

namespace qz::tools {
class JSONNode;
}

// What the point-sprite and ray materials share in reading their files: a name that must be a
// plain file name of the material folder (names come from component data in world files), the
// file's text, and its "material" object.
namespace materialfile {

// A file name without folders or anything a path could climb with.
bool isPlainName(const std::string& name);

// The text of folder + name + ".json"; false with a log line under `owner` when the name is not
// plain or the file cannot be read.
bool readText(const char* folder, const std::string& name, const char* owner, std::string& text);

// The parsed file and its "material" object; null with a log line under `owner` when the text is
// not JSON or has no such object. The object lives as long as the returned root.
std::unique_ptr<qz::tools::JSONNode> parse(const std::string& text, const char* owner,
                                           const qz::tools::JSONNode*& material);

// The text under a key, empty when it is absent or not text.
std::string text(const qz::tools::JSONNode* object, const char* key);

} // namespace materialfile
