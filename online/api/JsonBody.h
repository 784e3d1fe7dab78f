#pragma once
// The JSON object a request sends, member by member: JsonBody().text("email", email).str().
// Texts are escaped by the writer, so nothing a player types can change the object's shape.

#include <memory>
#include <string>
#include <vector>

namespace qz::tools {
class JSONNode;
}

namespace qz::api {

class JsonBody {
public:
    JsonBody();
    ~JsonBody();
    JsonBody(JsonBody&&) noexcept;

    JsonBody& text(const char* key, const std::string& value);
    JsonBody& number(const char* key, double value);
    JsonBody& texts(const char* key, const std::vector<std::string>& values);
    // Takes ownership of node.
    JsonBody& node(const char* key, qz::tools::JSONNode* node);

    // The compact one-line text.
    std::string str() const;

    // {"query": {"filtered": {"filter": {"term": {key: value}}}}}: the stored-record search.
    static qz::tools::JSONNode* termQuery(const char* key, const std::string& value);

private:
    std::unique_ptr<qz::tools::JSONNode> root;
};

} // namespace qz::api
