/*
 * Fetches a material's JSON in two steps: readText checks the name and loads the file, then parse
 * hands back the document with a pointer to its "material" object, whose strings text reads.
 */
#include "pictures/MaterialFile.h"

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"

using qz::tools::JSONNode;

namespace materialfile {

bool isPlainName(const std::string& name)
{
    return qz::tools::strings::isSafeResourceName(name) && name.find('/') == std::string::npos;
}

bool readText(const char* folder, const std::string& name, const char* owner, std::string& text)
{
    if (!isPlainName(name)) {
        qz::tools::log("%s refused material name", owner);
        return false;
    }
    bool failed = false;
    // The text is overwritten before the failure flag is tested, so it counts only when the result
    // is true.
    text = fs::readFileFromBundle(std::string(folder) + name + ".json", failed);
    if (failed) {
        qz::tools::log("%s an error occured during the file reading operation", owner);
        return false;
    }
    return true;
}

std::unique_ptr<JSONNode> parse(const std::string& text, const char* owner, const JSONNode*& material)
{
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    material = (!error && root != nullptr) ? root->get("material") : nullptr;
    if (material == nullptr || !material->isObject()) {
        qz::tools::log("%s an error occured during the parsing operation", owner);
        // A "material" that is not an object is still non-null here, and the tree holding it dies
        // on return; nulling it leaves the caller no dangling pointer.
        material = nullptr;
        return nullptr;
    }
    return root;
}

std::string text(const JSONNode* object, const char* key)
{
    const JSONNode* node = object->get(key);
    return node != nullptr && node->isString() ? node->as_string() : std::string();
}

} // namespace materialfile
