/*
 * Converts settings between in-memory values and JSON nodes, and decides which node a setting is
 * read from. On loading, readProperty asks findProperty for a node and the kind of fallback, then
 * hands both to the codec's readOr; on saving, writeProperty asks isFixedByTemplate first and
 * calls the codec's write only if the key is not fixed. The integer codecs share readWhole and the
 * number lists share readNumberList, each passing in its own conversion. Nothing here keeps state
 * between calls, so the functions need no set order. The nodes made by write are new, while the
 * JSONNode* reader hands back a node still owned by its tree.
 */
#include "fields/PropertyCodec.h"

#include <algorithm>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;

namespace property_detail {

void logRefused(const char* what, double value)
{
    qz::tools::log("[PropertyCodec] refused a %s that the setting cannot hold (%g)", what, value);
}

// For refusals where no single number is to blame, such as a list entry of the wrong shape.
void logRefused(const char* what)
{
    qz::tools::log("[PropertyCodec] refused a %s", what);
}

bool finiteNumber(const JSONNode* node, double& out)
{
    // A missing node or one of another kind is refused silently; only a number that is infinite or
    // NaN reaches the log line below.
    if (node == nullptr || !node->isNumber()) return false;
    const double value = node->as_double();
    if (!std::isfinite(value)) {
        logRefused("number", value);
        return false;
    }
    // Assigned only on success, so a caller's initial value survives a refusal.
    out = value;
    return true;
}

// Works in two passes: the first reads and checks every member into a local array, the second
// copies to out. With count 4 and the array [1, 2], out[0] and out[1] are set, out[2] and out[3]
// stay as they were, and the result is true. An empty array also answers true and changes nothing.
bool readNumbers(const JSONNode* node, float* out, unsigned count)
{
    if (node == nullptr || !node->isArray()) return false;
    // Every caller reads at most a rectangle's four members.
    double values[4];
    // The cap of 4 matches the size of values, so a larger count cannot write past its end.
    const unsigned present = static_cast<unsigned>(std::min<std::size_t>({count, node->as_array().size(), 4}));
    for (unsigned i = 0; i < present; ++i) {
        values[i] = qz::tools::json::readArrayNumber(node, i);
        if (!fitsFloat(values[i])) {
            logRefused("array member", values[i]);
            return false;
        }
    }
    // Copying waits until every member has passed; a bad third member would otherwise leave out
    // half updated.
    for (unsigned i = 0; i < present; ++i) out[i] = static_cast<float>(values[i]);
    return true;
}

// The nodes follow the order of the list, and an empty list gives an empty array.
JSONNode* numberArray(std::initializer_list<float> values)
{
    JSONNode* array = JSONNode::newArray();
    for (float v : values) array->addNodeToArray(JSONNode::newNumber(v));
    return array;
}

void addMember(JSONNode* out, const std::string& key, JSONNode* value)
{
    out->addNodeToObject(key, value);
}

bool isObject(const JSONNode* node)
{
    return node != nullptr && node->isObject();
}

namespace {

// Whole numbers: a finite number converted by convert.
template <typename Number, typename Convert>
Number readWhole(const JSONNode* node, Number fallback, Convert convert)
{
    double value = 0.0;
    return finiteNumber(node, value) ? convert(value) : fallback;
}

uint8_t lowByte(double value)
{
    return qz::tools::json::colorByte(value);
}

int8_t lowSignedByte(double value)
{
    const int low = qz::tools::json::colorByte(value);
    // Maps the unsigned byte to two's complement by hand: 127 stays 127, 128 becomes -128 and 255
    // becomes -1. The subtraction brings the value into the int8_t range before the cast.
    return static_cast<int8_t>(low < 128 ? low : low - 256);
}

// This and the two functions below share one signature so that readNumberList can take them as its
// convert pointer. The range check comes before the cast because converting a double beyond the
// float range is undefined.
bool listFloat(double value, float& out)
{
    if (!fitsFloat(value)) return false;
    out = static_cast<float>(value);
    return true;
}

// Only infinities and NaN are refused; other numbers wrap, so -1 is stored as 4294967295 and
// 4294967296 as 0.
bool listUInt32(double value, uint32_t& out)
{
    if (!std::isfinite(value)) return false;
    out = toUInt32(value);
    return true;
}

// A finite number beyond the range is clamped and not refused: 3e9 is stored as 2147483647, and
// the list is kept.
bool listInt32(double value, int32_t& out)
{
    if (!std::isfinite(value)) return false;
    out = toInt32(value);
    return true;
}

// Lists of numbers: a member the element type cannot hold refuses the whole list.
template <typename Number>
std::vector<Number> readNumberList(const JSONNode* node, const std::vector<Number>& fallback,
                                   bool (*convert)(double, Number&))
{
    // An empty array passes this check and gives an empty list; the fallback is only for a missing
    // node, a node of another kind or a refused member.
    if (node == nullptr || !node->isArray()) return fallback;
    std::vector<Number> result(node->as_array().size());
    for (unsigned i = 0; i < result.size(); ++i) {
        const double value = qz::tools::json::readArrayNumber(node, i);
        if (!convert(value, result[i])) {
            logRefused("list member", value);
            // The members converted so far are dropped with result, so a list never mixes saved
            // members with fallback ones.
            return fallback;
        }
    }
    return result;
}

// A whole number one step away, never past the type's ends.
template <typename Number>
Number nextWhole(Number value)
{
    // Stepping down at the maximum avoids signed overflow for int32_t and a wrap for the unsigned
    // types: a uint8_t of 255 gives 254 and one of 7 gives 8. The casts are needed because
    // arithmetic on the eight-bit types is done in int.
    return value == std::numeric_limits<Number>::max() ? static_cast<Number>(value - 1)
                                                       : static_cast<Number>(value + 1);
}

template <typename Number>
JSONNode* writeNumberList(const std::vector<Number>& value)
{
    JSONNode* array = JSONNode::newArray();
    for (Number v : value) array->addNodeToArray(JSONNode::newNumber(v));
    return array;
}

} // namespace

} // namespace property_detail

// ---------------------------------------------------------------- codecs

using property_detail::finiteNumber;
using property_detail::logRefused;
using Pair = qz::tools::Vector2<int32_t>;

bool PropertyCodec<bool>::zero()
{
    return false;
}
bool PropertyCodec<bool>::readOr(const JSONNode* node, const bool& fallback)
{
    // Any number other than zero reads as true, so 2 and -1 do as well as the 1 that write stores.
    // A node that does not count as a number gives the fallback.
    return node != nullptr && node->isNumber() ? node->as_double() != 0.0 : fallback;
}
JSONNode* PropertyCodec<bool>::write(const bool& value)
{
    return JSONNode::newNumber(value ? 1 : 0);
}
bool PropertyCodec<bool>::another(const bool& value)
{
    return !value;
}

int32_t PropertyCodec<int32_t>::zero()
{
    return 0;
}
int32_t PropertyCodec<int32_t>::readOr(const JSONNode* node, const int32_t& fallback)
{
    // Out-of-range numbers are clamped and fractions cut toward zero: 3e9 gives 2147483647 and
    // -2.9 gives -2.
    return property_detail::readWhole(node, fallback, property_detail::toInt32);
}
JSONNode* PropertyCodec<int32_t>::write(const int32_t& value)
{
    return JSONNode::newNumber(value);
}
int32_t PropertyCodec<int32_t>::another(const int32_t& value)
{
    return property_detail::nextWhole(value);
}

uint32_t PropertyCodec<uint32_t>::zero()
{
    return 0;
}
uint32_t PropertyCodec<uint32_t>::readOr(const JSONNode* node, const uint32_t& fallback)
{
    // Unlike the signed codec this one wraps: -1 is truncated to a signed 64-bit -1, whose low 32
    // bits are 4294967295.
    return property_detail::readWhole(node, fallback, property_detail::toUInt32);
}
JSONNode* PropertyCodec<uint32_t>::write(const uint32_t& value)
{
    return JSONNode::newNumber(value);
}
uint32_t PropertyCodec<uint32_t>::another(const uint32_t& value)
{
    return property_detail::nextWhole(value);
}

uint8_t PropertyCodec<uint8_t>::zero()
{
    return 0;
}
uint8_t PropertyCodec<uint8_t>::readOr(const JSONNode* node, const uint8_t& fallback)
{
    return property_detail::readWhole(node, fallback, property_detail::lowByte);
}
JSONNode* PropertyCodec<uint8_t>::write(const uint8_t& value)
{
    return JSONNode::newNumber(value);
}
uint8_t PropertyCodec<uint8_t>::another(const uint8_t& value)
{
    return property_detail::nextWhole(value);
}

int8_t PropertyCodec<int8_t>::zero()
{
    return 0;
}
int8_t PropertyCodec<int8_t>::readOr(const JSONNode* node, const int8_t& fallback)
{
    return property_detail::readWhole(node, fallback, property_detail::lowSignedByte);
}
JSONNode* PropertyCodec<int8_t>::write(const int8_t& value)
{
    return JSONNode::newNumber(value);
}
int8_t PropertyCodec<int8_t>::another(const int8_t& value)
{
    return property_detail::nextWhole(value);
}

float PropertyCodec<float>::zero()
{
    return 0.0f;
}
float PropertyCodec<float>::readOr(const JSONNode* node, const float& fallback)
{
    if (node == nullptr || !node->isNumber()) return fallback;
    const double value = node->as_double();
    // finiteNumber would not be enough here: 1e300 is finite but beyond the float range. The test
    // has to come before the cast, which is undefined for such a value.
    if (!property_detail::fitsFloat(value)) {
        logRefused("float", value);
        return fallback;
    }
    return static_cast<float>(value);
}
JSONNode* PropertyCodec<float>::write(const float& value)
{
    return JSONNode::newNumber(value);
}
float PropertyCodec<float>::another(const float& value)
{
    return value < 1.0e6f ? value + 1.5f : value - 1.5f;
}

double PropertyCodec<double>::zero()
{
    return 0.0;
}
double PropertyCodec<double>::readOr(const JSONNode* node, const double& fallback)
{
    double value = 0.0;
    return finiteNumber(node, value) ? value : fallback;
}
JSONNode* PropertyCodec<double>::write(const double& value)
{
    return JSONNode::newNumber(value);
}
double PropertyCodec<double>::another(const double& value)
{
    return value < 1.0e6 ? value + 1.5 : value - 1.5;
}

std::string PropertyCodec<std::string>::zero()
{
    return std::string();
}
std::string PropertyCodec<std::string>::readOr(const JSONNode* node, const std::string& fallback)
{
    return node != nullptr && node->isString() ? node->as_string() : fallback;
}
JSONNode* PropertyCodec<std::string>::write(const std::string& value)
{
    return JSONNode::newString(value);
}
std::string PropertyCodec<std::string>::another(const std::string& value)
{
    return value + "x";
}

StringHash PropertyCodec<StringHash>::zero()
{
    return StringHash("");
}
StringHash PropertyCodec<StringHash>::readOr(const JSONNode* node, const StringHash& fallback)
{
    // The name is rebuilt from its text, so this depends on write storing the text and not a hash
    // value.
    return node != nullptr && node->isString() ? StringHash(node->as_string()) : fallback;
}
JSONNode* PropertyCodec<StringHash>::write(const StringHash& value)
{
    return JSONNode::newString(value.text());
}
StringHash PropertyCodec<StringHash>::another(const StringHash& value)
{
    // Changes the text, since the text is what write saves and readOr reads back.
    return StringHash(value.text() + "x");
}

JSONNode* PropertyCodec<JSONNode*>::readOr(const JSONNode* node, JSONNode* fallback)
{
    // Accepts a node of any kind; only a null pointer gives the fallback. Nothing is copied, so
    // the result must not be freed by the caller or used after its tree is gone, and a change made
    // through it changes that tree.
    return node != nullptr ? const_cast<JSONNode*>(node) : fallback;
}
JSONNode* PropertyCodec<JSONNode*>::write(const JSONNode* value)
{
    // The copy lets the saved tree own its node apart from the component's value. No value becomes
    // a JSON null node because writeProperty takes a null pointer to mean that the key is left
    // out.
    return value != nullptr ? value->deepCopy() : JSONNode::newNull();
}

Pair PropertyCodec<Pair>::zero()
{
    return Pair(0, 0);
}
Pair PropertyCodec<Pair>::readOr(const JSONNode* node, const Pair& fallback)
{
    if (node == nullptr || !node->isArray()) return fallback;
    // Starting from the fallback is what fills in members the array lacks: [7] with a fallback of
    // (1, 2) reads as (7, 2). Members after the second are ignored.
    int32_t members[2] = {fallback.x, fallback.y};
    const unsigned present = static_cast<unsigned>(std::min<std::size_t>(2, node->as_array().size()));
    for (unsigned i = 0; i < present; ++i) {
        const double value = qz::tools::json::readArrayNumber(node, i);
        if (!std::isfinite(value)) {
            logRefused("pair member", value);
            // One refused member discards the whole pair, including an x already read.
            return fallback;
        }
        members[i] = property_detail::toInt32(value);
    }
    return Pair(members[0], members[1]);
}
JSONNode* PropertyCodec<Pair>::write(const Pair& value)
{
    JSONNode* array = JSONNode::newArray();
    array->addNodeToArray(JSONNode::newNumber(value.x));
    array->addNodeToArray(JSONNode::newNumber(value.y));
    return array;
}
Pair PropertyCodec<Pair>::another(const Pair& value)
{
    return Pair(property_detail::nextWhole(value.x), property_detail::nextWhole(value.y));
}

std::vector<Pair> PropertyCodec<std::vector<Pair>>::zero()
{
    return {};
}
// Bad entries are skipped one by one, so [[1, 2], [3], [4, 5]] reads as (1, 2) and (4, 5). Later
// entries then move up, and positions may differ from those in the JSON. Once the node is an array
// the fallback is not used, even if every entry is dropped.
std::vector<Pair> PropertyCodec<std::vector<Pair>>::readOr(const JSONNode* node, const std::vector<Pair>& fallback)
{
    if (node == nullptr || !node->isArray()) return fallback;
    std::vector<Pair> result;
    for (const JSONNode* member : node->as_array()) {
        double x = 0.0;
        double y = 0.0;
        // The size test must come before the indexing. A short entry is malformed here, though the
        // single pair codec accepts one, because a list entry has no fallback pair to fill it
        // from. An infinite or NaN member logs twice: once in finiteNumber and once below.
        if (member == nullptr || !member->isArray() || member->as_array().size() < 2 ||
            !finiteNumber(member->as_array()[0], x) || !finiteNumber(member->as_array()[1], y)) {
            logRefused("malformed pair of a list");
            continue;
        }
        result.emplace_back(property_detail::toInt32(x), property_detail::toInt32(y));
    }
    return result;
}
JSONNode* PropertyCodec<std::vector<Pair>>::write(const std::vector<Pair>& value)
{
    JSONNode* array = JSONNode::newArray();
    for (const Pair& pair : value) array->addNodeToArray(PropertyCodec<Pair>::write(pair));
    return array;
}
// Keeps the length of a list that has members and changes only the first pair; an empty list has
// nothing to change, so it gains one pair.
std::vector<Pair> PropertyCodec<std::vector<Pair>>::another(const std::vector<Pair>& value)
{
    std::vector<Pair> result = value;
    if (result.empty()) {
        result.emplace_back(3, -2);
    } else {
        result.front() = PropertyCodec<Pair>::another(result.front());
    }
    return result;
}

std::vector<float> PropertyCodec<std::vector<float>>::zero()
{
    return {};
}
std::vector<float> PropertyCodec<std::vector<float>>::readOr(const JSONNode* node, const std::vector<float>& fallback)
{
    // A single member such as 1e300 makes the whole list fall back, where the pair list would drop
    // just the bad entry.
    return property_detail::readNumberList(node, fallback, property_detail::listFloat);
}
JSONNode* PropertyCodec<std::vector<float>>::write(const std::vector<float>& value)
{
    return property_detail::writeNumberList(value);
}
std::vector<float> PropertyCodec<std::vector<float>>::another(const std::vector<float>& value)
{
    std::vector<float> result = value;
    if (result.empty()) {
        result.push_back(0.5f);
    } else {
        result.front() = PropertyCodec<float>::another(result.front());
    }
    return result;
}

std::vector<int32_t> PropertyCodec<std::vector<int32_t>>::zero()
{
    return {};
}
std::vector<int32_t> PropertyCodec<std::vector<int32_t>>::readOr(const JSONNode* node,
                                                                 const std::vector<int32_t>& fallback)
{
    return property_detail::readNumberList(node, fallback, property_detail::listInt32);
}
JSONNode* PropertyCodec<std::vector<int32_t>>::write(const std::vector<int32_t>& value)
{
    return property_detail::writeNumberList(value);
}
std::vector<int32_t> PropertyCodec<std::vector<int32_t>>::another(const std::vector<int32_t>& value)
{
    std::vector<int32_t> result = value;
    if (result.empty()) {
        result.push_back(3);
    } else {
        result.front() = PropertyCodec<int32_t>::another(result.front());
    }
    return result;
}

std::vector<uint32_t> PropertyCodec<std::vector<uint32_t>>::zero()
{
    return {};
}
std::vector<uint32_t> PropertyCodec<std::vector<uint32_t>>::readOr(const JSONNode* node,
                                                                   const std::vector<uint32_t>& fallback)
{
    return property_detail::readNumberList(node, fallback, property_detail::listUInt32);
}
JSONNode* PropertyCodec<std::vector<uint32_t>>::write(const std::vector<uint32_t>& value)
{
    return property_detail::writeNumberList(value);
}
std::vector<uint32_t> PropertyCodec<std::vector<uint32_t>>::another(const std::vector<uint32_t>& value)
{
    std::vector<uint32_t> result = value;
    if (result.empty()) {
        result.push_back(3);
    } else {
        result.front() = PropertyCodec<uint32_t>::another(result.front());
    }
    return result;
}

std::vector<StringHash> PropertyCodec<std::vector<StringHash>>::zero()
{
    return {};
}
std::vector<StringHash> PropertyCodec<std::vector<StringHash>>::readOr(const JSONNode* node,
                                                                       const std::vector<StringHash>& fallback)
{
    if (node == nullptr || !node->isArray()) return fallback;
    std::vector<StringHash> result;
    for (const JSONNode* member : node->as_array())
        result.emplace_back(qz::tools::json::getStringOrDefault(member, ""));
    return result;
}
JSONNode* PropertyCodec<std::vector<StringHash>>::write(const std::vector<StringHash>& value)
{
    JSONNode* array = JSONNode::newArray();
    for (const StringHash& v : value) array->addNodeToArray(JSONNode::newString(v.text()));
    return array;
}
std::vector<StringHash> PropertyCodec<std::vector<StringHash>>::another(const std::vector<StringHash>& value)
{
    std::vector<StringHash> result = value;
    if (result.empty()) {
        result.emplace_back("x");
    } else {
        result.front() = PropertyCodec<StringHash>::another(result.front());
    }
    return result;
}

namespace {

// Asks whether the key is present, whatever its value. The template rule depends on presence
// alone, so a template value of the wrong kind still counts.
bool hasKey(const JSONNode* node, const std::string& key)
{
    return node != nullptr && node->contains_node_at_key(key);
}

// Accepts a null node, which lets findProperty be called without any JSON and end up at the
// fallback.
const JSONNode* member(const JSONNode* node, const std::string& key)
{
    return node != nullptr ? node->get(key) : nullptr;
}

} // namespace

// Picks the node only; kind and range are checked later by readOr. With a template {"_K": 5} and a
// saved object without K, the answer is no node and a zero fallback, so an int32_t reads as 0, not
// 5. The template's 5 is used when the value is built from the entry itself, with templateNode
// null.
PropertySource findProperty(const std::string& key, const JSONNode* json, const JSONNode* templateNode,
                            bool fallsBackToPerEntityKey)
{
    const std::string perEntityKey = "_" + key;
    if (templateNode != nullptr) {
        // Tested before the plain key, so a template holding both "_K" and K leaves the value per
        // entity. isFixedByTemplate applies the same precedence; if the two differed, a value
        // could be saved and then ignored on loading, or be left out and read as zero.
        if (hasKey(templateNode, perEntityKey)) {
            const JSONNode* value = member(json, key);
            if (value == nullptr && fallsBackToPerEntityKey) value = member(json, perEntityKey);
            return PropertySource{value, true};
        }
        // The saved object is not looked at here, so a K left in an older save has no effect once
        // the template fixes it.
        if (hasKey(templateNode, key)) return PropertySource{member(templateNode, key), true};
        return PropertySource{member(json, key), false};
    }
    // The entry itself is being read, so "_K" supplies the starting value and wins over K. A
    // missing or unusable value gives the caller's default, not zero.
    if (hasKey(json, perEntityKey)) return PropertySource{member(json, perEntityKey), false};
    return PropertySource{member(json, key), false};
}

bool isFixedByTemplate(const std::string& key, const JSONNode* templateNode)
{
    // Without a template nothing is fixed and writeProperty saves every key its codec gives a node
    // for. A template with neither K nor "_K" also answers false, since loading then reads K from
    // the saved object.
    return templateNode != nullptr && hasKey(templateNode, key) && !hasKey(templateNode, "_" + key);
}
