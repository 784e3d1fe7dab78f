/*
 * Builds and reads a reference-counted JSON tree. A container holds one reference per entry, taken
 * with retain and dropped through release or the destructor, so one node may sit in several
 * containers. The kind is fixed at construction; accessors log a mismatch, after which get and
 * getAt give null while the typed readers still return the member they read. The helpers at the
 * end that take nodes also accept null.
 */
#include "foundation/JSONNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/Log.h"

namespace qz::tools {

JSONNode::JSONNode(Kind kind) : m_kind(kind) {}

// A shallow copy: both nodes point to the same children, so a change inside a child shows through
// both. The reference count is left out of the list because the copy's holders are its own.
JSONNode::JSONNode(const JSONNode& other)
    : m_kind(other.m_kind), m_children(other.m_children), m_elements(other.m_elements), m_text(other.m_text),
      m_view(other.m_view), m_number(other.m_number)
{
    for (auto& entry : m_children) {
        retain(entry.second);
    }
    for (JSONNode* element : m_elements) {
        retain(element);
    }
}

JSONNode::~JSONNode()
{
    // The children whose last reference goes with this node are taken apart here one after
    // the other, so that a deeply nested tree does not recurse once per level.
    std::vector<JSONNode*> pending;
    // Emptying both containers before a node is deleted is what prevents the recursion: its
    // destructor then finds nothing to take.
    auto takeChildren = [&pending](JSONNode& node) {
        for (auto& entry : node.m_children) {
            pending.push_back(entry.second);
        }
        node.m_children.clear();
        pending.insert(pending.end(), node.m_elements.begin(), node.m_elements.end());
        node.m_elements.clear();
    };
    takeChildren(*this);
    while (!pending.empty()) {
        JSONNode* node = pending.back();
        pending.pop_back();
        // fetch_sub returns the count before the subtraction, so 1 means this was the last
        // reference. A node still held elsewhere keeps its children. Entries may be null.
        if (node != nullptr && node->m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            takeChildren(*node);
            delete node;
        }
    }
}

// Relaxed order is enough to add a reference, since the caller can already reach the node; the
// decrement that may lead to deletion needs the stronger order.
void JSONNode::retain(JSONNode* node)
{
    if (node != nullptr) {
        node->m_references.fetch_add(1, std::memory_order_relaxed);
    }
}

void JSONNode::release(JSONNode* node)
{
    if (node != nullptr && node->m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete node;
    }
}

JSONNode* JSONNode::newNull()
{
    return new JSONNode(Kind::Null);
}
JSONNode* JSONNode::newObject()
{
    return new JSONNode(Kind::Object);
}
JSONNode* JSONNode::newArray()
{
    return new JSONNode(Kind::Array);
}
JSONNode* JSONNode::newEmptyString()
{
    return new JSONNode(Kind::String);
}
JSONNode* JSONNode::newZero()
{
    return new JSONNode(Kind::Number);
}

JSONNode* JSONNode::newString(const std::string& text)
{
    JSONNode* node = new JSONNode(Kind::String);
    node->m_text = text;
    return node;
}

JSONNode* JSONNode::newString(std::string&& text)
{
    JSONNode* node = new JSONNode(Kind::String);
    node->m_text = std::move(text);
    return node;
}

JSONNode* JSONNode::newNumber(double value)
{
    JSONNode* node = new JSONNode(Kind::Number);
    node->m_number = value;
    return node;
}

// Booleans have no kind of their own here: they become the numbers 1 and 0, which as_bool reads
// back.
JSONNode* JSONNode::newBool(bool value)
{
    return newNumber(value ? 1.0 : 0.0);
}

// Copies only the top node and shares its children; deepCopy is the one that separates the whole
// tree.
JSONNode* JSONNode::clone(const JSONNode* node)
{
    return node != nullptr ? new JSONNode(*node) : nullptr;
}

// A child held in two places becomes two separate nodes in the copy. The returned root has not
// been retained, as with the new... functions.
JSONNode* JSONNode::deepCopy() const
{
    JSONNode* copy = new JSONNode(m_kind);
    copy->m_text = m_text;
    copy->m_view = m_view; // the document text it reads from never changes
    copy->m_number = m_number;
    for (const auto& entry : m_children) {
        JSONNode* child = entry.second != nullptr ? entry.second->deepCopy() : nullptr;
        // This is the new parent's reference, which its destructor later drops.
        retain(child);
        copy->m_children.emplace(entry.first, child);
    }
    copy->m_elements.reserve(m_elements.size());
    for (const JSONNode* element : m_elements) {
        JSONNode* child = element != nullptr ? element->deepCopy() : nullptr;
        retain(child);
        copy->m_elements.push_back(child);
    }
    return copy;
}

const JSONNode::Children& JSONNode::as_object() const
{
    if (m_kind != Kind::Object) {
        log("[JSONNode::as_object] ERROR");
    }
    return m_children;
}

bool JSONNode::contains_node_at_key(const std::string& key) const
{
    if (m_kind != Kind::Object) {
        log("[JSONNode::contains_node_at_key] ERROR");
    }
    return m_children.find(key) != m_children.end();
}

// Null can mean a wrong kind, a missing key or a key stored with a null node; contains_node_at_key
// tells the last two apart. No reference is taken, so the pointer must not outlive the entry
// unless the caller retains it.
JSONNode* JSONNode::get(const std::string& key) const
{
    if (m_kind != Kind::Object) {
        log("[JSONNode::get] ERROR");
        return nullptr;
    }
    auto it = m_children.find(key);
    return it != m_children.end() ? it->second : nullptr;
}

const JSONNode::Elements& JSONNode::as_array() const
{
    if (m_kind != Kind::Array) {
        log("[JSONNode::as_array] ERROR");
    }
    return m_elements;
}

// An index past the end gives null without a log line, unlike a wrong kind.
JSONNode* JSONNode::getAt(unsigned index) const
{
    if (m_kind != Kind::Array) {
        log("[JSONNode::as_array] ERROR");
        return nullptr;
    }
    return index < m_elements.size() ? m_elements[index] : nullptr;
}

const std::string& JSONNode::as_string() const
{
    if (m_kind != Kind::String) {
        log("[JSONNode::as_string] ERROR");
    }
    // A view, when present, wins over m_text, so whoever changes the text must also drop the view.
    return m_view ? viewText(*m_view) : m_text;
}

double JSONNode::as_double() const
{
    if (m_kind != Kind::Number) {
        log("[JSONNode::as_double] ERROR");
    }
    return m_number;
}

float JSONNode::as_float() const
{
    if (m_kind != Kind::Number) {
        log("[JSONNode::as_float] ERROR");
    }
    return static_cast<float>(m_number);
}

int32_t JSONNode::as_int() const
{
    if (m_kind != Kind::Number) {
        log("[JSONNode::as_int] ERROR");
    }
    // Truncation toward zero; values beyond the 32-bit range are clamped (and NaN reads
    // as 0) rather than left to an undefined conversion.
    if (std::isnan(m_number)) {
        return 0;
    }
    if (m_number >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (m_number <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    // In range by now, so the cast is defined: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int32_t>(m_number);
}

bool JSONNode::as_bool() const
{
    if (m_kind != Kind::Number) {
        log("[JSONNode::as_bool] ERROR");
    }
    // Only positive numbers are true: 0.5 is, while -1 and NaN are not. json::isNonZero differs,
    // as it accepts -1.
    return m_number > 0.0;
}

void JSONNode::addNodeToObject(const std::string& key, JSONNode* node)
{
    if (m_kind != Kind::Object) {
        log("[JSONNode::addNodeToObject] ERROR");
    }
    // A node holding itself would keep its own count above zero and never be freed. Only this
    // direct case is caught here; callers must not build longer loops.
    if (node == this) {
        log("[JSONNode::addNodeToObject] ERROR: a node cannot hold itself");
        return;
    }
    setChild(key, node);
}

// If this entry holds the only reference to node, storing it again moves the count from 1 to 2 and
// back to 1; releasing first would delete it. A null node is stored as a null entry.
void JSONNode::setChild(const std::string& key, JSONNode* node)
{
    // Take the new reference before dropping the old one: the entry may already hold node.
    retain(node);
    auto it = m_children.find(key);
    if (it != m_children.end()) {
        JSONNode* previous = it->second;
        it->second = node;
        release(previous);
    } else {
        m_children.emplace(key, node);
    }
}

void JSONNode::addNodeToArray(JSONNode* node)
{
    if (m_kind != Kind::Array) {
        log("[JSONNode::addNodeToArray] ERROR");
    }
    if (node == this) {
        log("[JSONNode::addNodeToArray] ERROR: a node cannot hold itself");
        return;
    }
    // Adding the same node twice makes two entries with a reference each.
    retain(node);
    m_elements.push_back(node);
}

void JSONNode::setStringValue(const std::string& text)
{
    if (m_kind != Kind::String) {
        log("[JSONNode::setStringValue] ERROR");
    }
    m_text = text;
    // as_string prefers the view, so leaving it would hide the new text.
    m_view.reset();
}

void JSONNode::setNumberValue(double value)
{
    if (m_kind != Kind::Number) {
        log("[JSONNode::setNumberValue] ERROR");
    }
    m_number = value;
}

void JSONNode::setNumberValue(int value)
{
    // The cast selects the double overload; a plain int would call this same function again
    // without end.
    setNumberValue(static_cast<double>(value));
}

// Arrays append and objects merge, with the other side winning: {a:1, b:2} += {b:3, c:4} gives
// {a:1, b:3, c:4}. The added children are shared with other, not copied.
JSONNode& JSONNode::operator+=(const JSONNode& other)
{
    // Appending to the vector being walked would invalidate its iterators. With the snapshot, [1,
    // 2] becomes [1, 2, 1, 2].
    if (&other == this) {
        // Appending or merging a node with itself: work from a snapshot of its own entries.
        JSONNode snapshot(other);
        return *this += snapshot;
    }
    if (m_kind == Kind::Array) {
        if (other.m_kind != Kind::Array) {
            log("[JSONNode::operator+=] ERROR");
        }
        for (JSONNode* element : other.as_array()) {
            retain(element);
            m_elements.push_back(element);
        }
    } else if (m_kind == Kind::Object) {
        if (other.m_kind != Kind::Object) {
            log("[JSONNode::operator+=] ERROR");
        }
        for (const auto& entry : other.as_object()) {
            setChild(entry.first, entry.second);
        }
    } else {
        log("[JSONNode::operator+=] ERROR");
    }
    return *this;
}

JSONNode& JSONNode::operator+=(const JSONNode* other)
{
    if (other == nullptr) {
        log("[JSONNode::operator+=] ERROR");
        return *this;
    }
    return *this += *other;
}

namespace json {

bool isNonZero(const JSONNode* node)
{
    // The kind is tested before the value is read, so other kinds give false without a log line.
    return node != nullptr && node->isNumber() && node->as_double() != 0.0;
}

std::string getStringOrDefault(const JSONNode* node, const std::string& defaultValue)
{
    if (node == nullptr || !node->isString()) {
        return defaultValue;
    }
    return node->as_string();
}

// The names are copied but the nodes are borrowed, so the result must not outlive the object's
// entries. Names compare as text: "10" comes before "9".
std::vector<std::pair<std::string, const JSONNode*>> sortedMembers(const JSONNode* node)
{
    std::vector<std::pair<std::string, const JSONNode*>> members;
    if (node == nullptr || !node->isObject()) {
        return members;
    }
    members.reserve(node->as_object().size());
    for (const auto& entry : node->as_object()) {
        members.emplace_back(entry.first, entry.second);
    }
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return members;
}

double readArrayNumber(const JSONNode* array, unsigned index)
{
    const JSONNode* element = array != nullptr ? array->getAt(index) : nullptr;
    // A null array, a wrong kind, an index past the end and a null element all end here and read
    // as 0.
    if (element == nullptr) {
        log("[JSONNode::as_double] ERROR");
        return 0.0;
    }
    return element->as_double();
}

// Keeps the low eight bits of the whole part instead of clamping: 255.9 gives 255, 300 gives 44
// and -1 gives 255.
uint8_t colorByte(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    // The limit lies just under 2^63 (about 9.22e18), so the 64-bit cast below stays within its
    // defined range.
    if (std::fabs(truncated) >= 9.2e18) {
        return 0;
    }
    return static_cast<uint8_t>(static_cast<int64_t>(truncated) & 0xFF);
}

} // namespace json
} // namespace qz::tools
