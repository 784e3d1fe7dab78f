/*
 * Builds a request's JSON object: each adder wraps its value in a node and passes it to node(),
 * which hangs it under the root and returns the body for the next call.
 */
#include "online/api/JsonBody.h"

#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

namespace qz::api {

JsonBody::JsonBody() : root(JSONNode::newObject()) {}

// Defined here, where JSONNode is a complete type: unique_ptr needs that to delete the root, and
// the header only declares the class.
JsonBody::~JsonBody() = default;

JsonBody::JsonBody(JsonBody&&) noexcept = default;

JsonBody& JsonBody::text(const char* key, const std::string& value)
{
    return node(key, JSONNode::newString(value));
}

JsonBody& JsonBody::number(const char* key, double value)
{
    return node(key, JSONNode::newNumber(value));
}

JsonBody& JsonBody::texts(const char* key, const std::vector<std::string>& values)
{
    // An empty list still adds the member, as an empty array.
    JSONNode* array = JSONNode::newArray();
    for (const std::string& value : values) array->addNodeToArray(JSONNode::newString(value));
    return node(key, array);
}

JsonBody& JsonBody::node(const char* key, JSONNode* value)
{
    root->addNodeToObject(key, value);
    return *this;
}

std::string JsonBody::str() const
{
    return JSONNode::toString(root.get());
}

// Built from the inside out, each node handed to the one around it; the caller gets the outermost,
// which node() can take over.
JSONNode* JsonBody::termQuery(const char* key, const std::string& value)
{
    JSONNode* term = JSONNode::newObject();
    term->addNodeToObject(key, JSONNode::newString(value));
    JSONNode* filter = JSONNode::newObject();
    filter->addNodeToObject("term", term);
    JSONNode* filtered = JSONNode::newObject();
    filtered->addNodeToObject("filter", filter);
    JSONNode* query = JSONNode::newObject();
    query->addNodeToObject("filtered", filtered);
    JSONNode* search = JSONNode::newObject();
    search->addNodeToObject("query", query);
    return search;
}

} // namespace qz::api
