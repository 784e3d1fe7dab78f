#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qz::tools {

class JSONNode;

namespace json {

// Members whose value text is written straight into a document's text by whoever holds the
// data (a world's particle records), instead of being built into the tree first: the member's
// node in the tree stands in for it while the text is written.
class TextHooks {
public:
    // Appends the member's whole value text (a quoted text, say) to out.
    using Writer = std::function<void(std::string& out)>;

    // sizeHint: about how long the text will be (room is reserved for it).
    void add(const JSONNode* node, size_t sizeHint, Writer writer);
    const Writer* find(const JSONNode* node, size_t* sizeHint = nullptr) const;
    bool empty() const { return hooks.empty(); }

private:
    std::unordered_map<const JSONNode*, std::pair<size_t, Writer>> hooks;
};

// A tree's text with its hooked members still to be written: the tree's own text is written
// when it is made, the hooked members' texts only by finish(). Hooks whose writers read copies
// of their data (not the live objects) may so be finished on any thread.
class PendingText {
public:
    // The whole text, as toString(node, hooks) writes it.
    std::string finish() const;

    // A hooked member: where its text goes into the tree's text, and who writes it.
    struct Cut {
        size_t at = 0;
        size_t sizeHint = 0;
        TextHooks::Writer writer;
    };

private:
    friend class qz::tools::JSONNode;
    std::string tree;
    std::vector<Cut> cuts;
};

} // namespace json

// The one JSON tree of the game. Booleans are numbers (1 and 0). Accessors used on the
// wrong kind log "[JSONNode::<name>] ERROR" and answer a neutral value; nothing throws.
// A node owns its children and elements. Children may be shared between nodes (clone,
// the copy constructor and operator+= share them): each child lives while any node
// refers to it.
class JSONNode {
public:
    enum class Kind : uint8_t { Object = 1, Array = 2, String = 3, Number = 4, Null = 5 };

    using Children = std::unordered_map<std::string, JSONNode*>;
    using Elements = std::vector<JSONNode*>;

    static JSONNode* newNull();
    static JSONNode* newObject();
    static JSONNode* newArray();
    static JSONNode* newEmptyString();
    static JSONNode* newZero();
    static JSONNode* newString(const std::string& text);
    static JSONNode* newString(std::string&& text);
    static JSONNode* newNumber(double value);
    static JSONNode* newBool(bool value);
    // A text node that reads its text from source[offset, offset + size) when asked for: the
    // inside of a quoted text, checked to read as one.
    static JSONNode* newView(std::shared_ptr<const std::string> source, size_t offset, size_t size);

    // Copies kind, text and number; the copy refers to the same children as the source.
    JSONNode(const JSONNode& other);
    JSONNode& operator=(const JSONNode&) = delete;
    virtual ~JSONNode();

    static JSONNode* clone(const JSONNode* node);
    // A new tree equal in content that shares nothing with this one.
    JSONNode* deepCopy() const;

    Kind getKind() const { return m_kind; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isString() const { return m_kind == Kind::String; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isNull() const { return m_kind == Kind::Null; }

    const Children& as_object() const;
    bool contains_node_at_key(const std::string& key) const;
    JSONNode* get(const std::string& key) const;
    const Elements& as_array() const;
    JSONNode* getAt(unsigned index) const;
    const std::string& as_string() const;
    double as_double() const;
    float as_float() const;
    int32_t as_int() const;
    bool as_bool() const;

    // Takes ownership of node; an entry with the same key is replaced.
    void addNodeToObject(const std::string& key, JSONNode* node);
    // Takes ownership of node and appends it.
    void addNodeToArray(JSONNode* node);
    void setStringValue(const std::string& text);
    void setNumberValue(double value);
    void setNumberValue(int value);

    // Arrays: appends the other's elements. Objects: sets each of the other's entries.
    // Both nodes then refer to the same children.
    JSONNode& operator+=(const JSONNode& other);
    JSONNode& operator+=(const JSONNode* other);

    // Parses a whole text (comments allowed, any value at the root). Null and *error set
    // to true when the text does not parse.
    static JSONNode* parse(const std::string& text, bool* error = nullptr);
    // The same, for a text the tree may keep: long texts in it (64 KB and more) are not copied
    // out but read from the document when asked for (see escapedText).
    static JSONNode* parse(std::shared_ptr<const std::string> text, bool* error = nullptr);
    // Compact one-line text: keys in ascending byte order, whole numbers below 1e17 as
    // integers, other numbers as "%.17g", final line feed.
    static std::string toString(const JSONNode* node);
    // The same, with the members in hooks written by their writers.
    static std::string toString(const JSONNode* node, const json::TextHooks& hooks);
    // The same in two steps: the tree's text now, the hooked members' texts when the result is
    // finished. The tree is not needed after this returns.
    static json::PendingText toPendingString(const JSONNode* node, const json::TextHooks& hooks);

    // For a long text kept in the document it was parsed from: true, and its characters as
    // they stand there between the quotes (escapes not undone; no raw quote, every escape
    // valid). False for every other node.
    bool escapedText(std::string_view& text) const;

private:
    explicit JSONNode(Kind kind);

    // Sets the entry of key (inserted or replaced), sharing node.
    void setChild(const std::string& key, JSONNode* node);

    static void retain(JSONNode* node);
    static void release(JSONNode* node);

    // A text still in its document: read from there (once) when asked for.
    struct TextView;
    static const std::string& viewText(TextView& view);

    Kind m_kind;
    Children m_children;
    Elements m_elements;
    std::string m_text;
    std::shared_ptr<TextView> m_view;
    double m_number = 0.0;
    // Number of container slots (children or elements of any node) that refer to this node.
    std::atomic<int32_t> m_references{0};
};

namespace json {

// "Number other than 0": false for a missing node or a node that is no number.
bool isNonZero(const JSONNode* node);

// The node's text, or the default when the node is missing or no string.
std::string getStringOrDefault(const JSONNode* node, const std::string& defaultValue);

// The members of an object node in ascending byte order of their keys (the order the game
// writes them in), so that readers of maps and lists do not depend on the tree's own order.
// Empty for a missing node or a node that is no object.
std::vector<std::pair<std::string, const JSONNode*>> sortedMembers(const JSONNode* node);

// Reads element `index` of an array node as a number; a missing element or one that is
// no number logs "[JSONNode::as_double] ERROR" and reads as 0.
double readArrayNumber(const JSONNode* array, unsigned index);

// [x, y] of an array node; the default when the node is missing or no array.
template <typename Vec2>
Vec2 readVec2(const JSONNode* node, const Vec2& defaultValue)
{
    if (node == nullptr || !node->isArray()) {
        return defaultValue;
    }
    return Vec2{static_cast<float>(readArrayNumber(node, 0)), static_cast<float>(readArrayNumber(node, 1))};
}

// A number as toString writes it, appended to out.
void appendNumberText(std::string& out, double value);
// A text or key as toString writes it (quoted, escaped where JSON needs it), appended to out,
// and the length of that.
void appendQuotedText(std::string& out, const char* text, size_t length);
// The same without the quotes.
void appendEscapedText(std::string& out, const char* text, size_t length);
// The text that the inside of a quoted text stands for (escapes undone). Only for insides
// known to read (a piece of JSONNode::escapedText that no escape crosses).
std::string unescapeText(std::string_view escaped);
size_t quotedTextLength(const char* text, size_t length);
// Reserves room for a text of `size` bytes; a large buffer in huge pages where the system
// allows them.
void reserveText(std::string& text, size_t size);

// Low byte of a number truncated toward zero (negative and large values wrap).
uint8_t colorByte(double value);

// [r, g, b, a] of an array node, each number truncated and kept in its low byte; the
// default when the node is missing or no array.
template <typename Color4B>
Color4B readColor4B(const JSONNode* node, const Color4B& defaultValue)
{
    if (node == nullptr || !node->isArray()) {
        return defaultValue;
    }
    return Color4B{colorByte(readArrayNumber(node, 0)), colorByte(readArrayNumber(node, 1)),
                   colorByte(readArrayNumber(node, 2)), colorByte(readArrayNumber(node, 3))};
}

// The array [r, g, b, a] of the colour's four bytes, as numbers.
template <typename Color4B>
JSONNode* writeColor4B(const Color4B& color)
{
    JSONNode* array = JSONNode::newArray();
    array->addNodeToArray(JSONNode::newNumber(color.r));
    array->addNodeToArray(JSONNode::newNumber(color.g));
    array->addNodeToArray(JSONNode::newNumber(color.b));
    array->addNodeToArray(JSONNode::newNumber(color.a));
    return array;
}

} // namespace json
} // namespace qz::tools
