/*
 * Turns the JSON list of element descriptors into ParticleDescriptor objects, files them by name
 * and gives each a number. A load goes from loadFromDisk to loadFromText, which calls
 * parseDescriptor for each entry and then numberDescriptors once, after the last entry is in. A
 * broken entry is logged and skipped while the rest still load. Each load starts by clearing the
 * depot, so descriptor pointers and index numbers obtained earlier must not be used after it.
 * Sound lists are filled during the parse and later drawn from by event name.
 */
#include "world/ParticleDescriptor.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/DataListFile.h"
#include "world/ElementBands.h"
#include "world/ElementReach.h"

using qz::tools::JSONNode;

namespace {

// getRandom returns a reference, so its "nothing found" answer needs a string that outlives the
// call; this one lasts as long as the program.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

const char* const kLoadTag = "[ParticleDescriptorDepot::loadFromDisk]";

} // namespace

// ---------------------------------------------------------------------------------------
// Property tables

namespace ElementProperty {

// A name's place in this list is its bit number in a descriptor's props: "Solid" is 0, "Fluid" 1,
// "Gas" 2. parseDescriptor sets bits both through these places and through the ElementProperty
// constants, so the two orders must agree; inserting a name in the middle shifts every bit after
// it.
const std::vector<std::string>& names()
{
    static const std::vector<std::string> table = {
        "Solid", "Fluid",     "Gas",    "Indestructible", "GhostLimit", "PhysicsCollides", "LaserPassThrough",
        "Fake",  "Immovable", "Powder", "Sensor",         "Explosive"};
    return table;
}

// The lookup map is built from names() on the first call and kept. The match is exact, case
// included: "Gas" gives 2, while "gas" gives -1, as does any unknown name.
int bitOf(const std::string& name)
{
    static const std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> map;
        const auto& list = names();
        for (size_t i = 0; i < list.size(); ++i) {
            map.emplace(list[i], static_cast<int>(i));
        }
        return map;
    }();
    auto it = table.find(name);
    return it == table.end() ? -1 : it->second;
}

} // namespace ElementProperty

// ---------------------------------------------------------------------------------------
// SfxDescription

void SfxDescription::fromJSON(const JSONNode* node)
{
    // Anything but an object leaves the description as it was, createSfxLoops included. Paths that
    // are read are appended to the lists already held; nothing is cleared first.
    if (node == nullptr || !node->isObject()) {
        return;
    }
    for (const auto& [key, value] : node->as_object()) {
        // "createSfxLoops" is a flag that shares the object with the event names, so it must not
        // become an event; it is read after the loop. Members that are not arrays are passed over
        // without a log line.
        if (key == "createSfxLoops" || value == nullptr || !value->isArray()) {
            continue;
        }
        for (const JSONNode* element : value->as_array()) {
            if (element == nullptr || !element->isString()) {
                qz::tools::log("%s invalid sfx description", kLoadTag);
                continue;
            }
            add(StringHash(key), element->as_string());
        }
    }
    const JSONNode* loops = node->get("createSfxLoops");
    // An object without the flag turns loops on; they go off only when the file says so.
    createSfxLoops = loops == nullptr ? true : loops->as_bool();
}

void SfxDescription::add(const StringHash& event, const std::string& path)
{
    lists[event].push_back(path);
}

bool SfxDescription::has(const StringHash& event) const
{
    // An event whose list is empty counts as having no sound, which matches getRandom answering
    // with the empty string for it.
    auto it = lists.find(event);
    return it != lists.end() && !it->second.empty();
}

// Null means that no list exists for the event. Otherwise the pointer leads into this object's own
// map, so it must not be kept beyond the description's life.
const std::vector<std::string>* SfxDescription::list(const StringHash& event) const
{
    auto it = lists.find(event);
    return it == lists.end() ? nullptr : &it->second;
}

const std::string& SfxDescription::getRandom(const StringHash& event) const
{
    auto it = lists.find(event);
    // The empty list has to be caught here too, since the remainder below would otherwise divide
    // by zero.
    if (it == lists.end() || it->second.empty()) {
        return emptyText();
    }
    // The remainder keeps the draw inside the list: with 3 paths a draw of 7 gives 7 % 3 = 1, the
    // second path.
    return it->second[static_cast<size_t>(qz::tools::rand()) % it->second.size()];
}

// ---------------------------------------------------------------------------------------
// ParticleDescriptor

bool ParticleDescriptor::hasAnyProperty(const std::vector<uint8_t>& bits) const
{
    // Stops at the first property found; an empty list of bits gives false.
    for (uint8_t bit : bits) {
        if (hasProperty(bit)) {
            return true;
        }
    }
    return false;
}

bool ParticleDescriptor::hasAnyProperty(std::initializer_list<uint8_t> bits) const
{
    for (uint8_t bit : bits) {
        if (hasProperty(bit)) {
            return true;
        }
    }
    return false;
}

// The empty string comes back for an event without sounds, so callers need no separate test before
// asking.
const std::string& ParticleDescriptor::getRandomSfx(const StringHash& eventName) const
{
    return sfx.getRandom(eventName);
}

// ---------------------------------------------------------------------------------------
// ParticleDescriptorDepot

namespace {

// Reads a required member; logs and answers null when it is missing or of another kind.
const JSONNode* requireMember(const JSONNode* node, const char* key, JSONNode::Kind kind, const std::string& typeName)
{
    // The node must not be null, which parseDescriptor checks before its first call. The member
    // returned still belongs to the JSON tree and is not to be freed by the caller.
    const JSONNode* member = node->get(key);
    if (member == nullptr || member->getKind() != kind) {
        qz::tools::log("%s descriptor \"%s\": \"%s\" is missing or of the wrong kind, descriptor skipped", kLoadTag,
                       typeName.c_str(), key);
        return nullptr;
    }
    return member;
}

// Clamps to 0..255 and cuts off the fraction: -5 gives 0, 254.9 gives 254, 300 gives 255. The
// limits are tested before the cast because converting a double that does not fit the byte is
// undefined.
uint8_t toByte(double v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(v);
}

} // namespace

// Returns a complete descriptor or null: the first required member that fails ends the parse, and
// the half-filled object is freed with its unique_ptr. "solid", "initialVel", "sfx" and "props"
// may be absent without losing the descriptor.
std::unique_ptr<ParticleDescriptor> ParticleDescriptorDepot::parseDescriptor(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        qz::tools::log("%s a descriptor is not an object, skipped", kLoadTag);
        return nullptr;
    }
    const JSONNode* typeNode = node->get("type");
    if (typeNode == nullptr || !typeNode->isString() || typeNode->as_string().empty()) {
        qz::tools::log("%s a descriptor has no \"type\" name, skipped", kLoadTag);
        return nullptr;
    }
    const std::string typeName = typeNode->as_string();
    auto descriptor = std::make_unique<ParticleDescriptor>();
    descriptor->type = StringHash(typeName);
    // This flag comes from the exact type name, not from a member of the entry, so renaming that
    // element in the data switches it off.
    descriptor->insulator = typeName == "Insulator";

    using Kind = JSONNode::Kind;
    struct NumberField {
        const char* key;
        float ParticleDescriptor::*field;
    };
    // Each row pairs a JSON key with the member it fills. A row added here makes its key required,
    // and every descriptor lacking it is then skipped.
    static const NumberField numbers[] = {
        {"density", &ParticleDescriptor::density},           {"temperature", &ParticleDescriptor::temperature},
        {"hardness", &ParticleDescriptor::hardness},         {"bounciness", &ParticleDescriptor::bounciness},
        {"textureScale", &ParticleDescriptor::textureScale}, {"glowStrength", &ParticleDescriptor::glowStrength},
        {"waviness", &ParticleDescriptor::waviness},         {"curliness", &ParticleDescriptor::curliness},
        {"occlusion", &ParticleDescriptor::occlusion},
    };
    for (const NumberField& f : numbers) {
        const JSONNode* value = requireMember(node, f.key, Kind::Number, typeName);
        if (value == nullptr) return nullptr;
        (*descriptor).*(f.field) = value->as_float();
    }
    const JSONNode* mask = requireMember(node, "maskIndex", Kind::Number, typeName);
    if (mask == nullptr) return nullptr;
    descriptor->maskIndex = mask->as_int();

    // Booleans arrive as numbers (true/false parse to 1/0).
    const JSONNode* fluid = requireMember(node, "fluid", Kind::Number, typeName);
    // Each read happens only if the one before it succeeded, so the single null test on the last
    // pointer covers all four, and only the first missing member is logged.
    const JSONNode* gas = fluid ? requireMember(node, "gas", Kind::Number, typeName) : nullptr;
    const JSONNode* floating = gas ? requireMember(node, "floating", Kind::Number, typeName) : nullptr;
    const JSONNode* dynamic = floating ? requireMember(node, "dynamic", Kind::Number, typeName) : nullptr;
    if (dynamic == nullptr) return nullptr;
    descriptor->props.set(ElementProperty::Fluid, fluid->as_bool());
    descriptor->props.set(ElementProperty::Gas, gas->as_bool());
    const JSONNode* solid = node->get("solid");
    // Unlike "fluid" and "gas", this member is optional: when it is absent or not a number, the
    // bit stays clear.
    descriptor->props.set(ElementProperty::Solid, solid != nullptr && solid->isNumber() && solid->as_bool());
    descriptor->floating = floating->as_bool();
    descriptor->dynamic = dynamic->as_bool();

    const JSONNode* palette = requireMember(node, "palette", Kind::Array, typeName);
    if (palette == nullptr) return nullptr;
    for (const JSONNode* entry : palette->as_array()) {
        // The null, kind and size tests come first because the code below indexes four numbers
        // without checking. One bad entry drops the whole descriptor, not just that colour. A
        // valid entry such as [255, 300, -4, 128] is stored as 255, 255, 0, 128.
        if (entry == nullptr || !entry->isArray() || entry->as_array().size() != 4 ||
            std::any_of(entry->as_array().begin(), entry->as_array().end(),
                        [](const JSONNode* n) { return n == nullptr || !n->isNumber(); })) {
            qz::tools::log("%s descriptor \"%s\": a palette entry is not four numbers, descriptor skipped", kLoadTag,
                           typeName.c_str());
            return nullptr;
        }
        const auto& c = entry->as_array();
        descriptor->palette.push_back(
            ParticleColor{toByte(static_cast<double>(c[0]->as_int())), toByte(static_cast<double>(c[1]->as_int())),
                          toByte(static_cast<double>(c[2]->as_int())), toByte(static_cast<double>(c[3]->as_int()))});
    }
    // An array of the right kind can still be empty, so this is tested separately; a descriptor
    // that gets through has at least one colour and, by the like test below, one texture entry.
    if (descriptor->palette.empty()) {
        qz::tools::log("%s descriptor \"%s\": empty palette, descriptor skipped", kLoadTag, typeName.c_str());
        return nullptr;
    }

    const JSONNode* textures = requireMember(node, "textureIndexes", Kind::Array, typeName);
    if (textures == nullptr) return nullptr;
    for (const JSONNode* entry : textures->as_array()) {
        if (entry == nullptr || !entry->isArray() || entry->as_array().size() != 2 ||
            std::any_of(entry->as_array().begin(), entry->as_array().end(),
                        [](const JSONNode* n) { return n == nullptr || !n->isNumber(); })) {
            qz::tools::log("%s descriptor \"%s\": a texture entry is not two numbers, descriptor skipped", kLoadTag,
                           typeName.c_str());
            return nullptr;
        }
        const auto& t = entry->as_array();
        // The pair is stored as floats but read through as_int, so it holds whole numbers only.
        descriptor->textureIndexes.emplace_back(static_cast<float>(t[0]->as_int()), static_cast<float>(t[1]->as_int()));
    }
    if (descriptor->textureIndexes.empty()) {
        qz::tools::log("%s descriptor \"%s\": no texture entry, descriptor skipped", kLoadTag, typeName.c_str());
        return nullptr;
    }

    const JSONNode* initialVel = node->get("initialVel");
    if (initialVel != nullptr) {
        descriptor->initialVel = qz::tools::json::readVec2(initialVel, Vec2f{0.0f, 0.0f});
    }

    const JSONNode* sfx = node->get("sfx");
    if (sfx != nullptr && sfx->isObject()) {
        descriptor->sfx.fromJSON(sfx);
    }

    // Listed properties are applied last, over "fluid", "gas" and "solid".
    const JSONNode* props = node->get("props");
    if (props != nullptr && props->isArray()) {
        for (const JSONNode* entry : props->as_array()) {
            // Null and non-string entries get -1 as well, so they share the logged skip with
            // unknown names and do not cost the descriptor.
            const int bit = (entry != nullptr && entry->isString()) ? ElementProperty::bitOf(entry->as_string()) : -1;
            if (bit < 0) {
                qz::tools::log("%s descriptor \"%s\": unknown property \"%s\" ignored", kLoadTag, typeName.c_str(),
                               (entry != nullptr && entry->isString()) ? entry->as_string().c_str() : "?");
                continue;
            }
            // Listing can only switch a bit on: "fluid": 0 together with "Fluid" in "props" ends
            // as fluid, while leaving "Fluid" out of the list does not undo "fluid": 1.
            descriptor->props.set(static_cast<size_t>(bit));
        }
    }
    return descriptor;
}

// Renumbering the now empty depot also resets the index table and the element tables sized from
// it, so nothing there still refers to the destroyed descriptors.
void ParticleDescriptorDepot::clear()
{
    descriptors.clear();
    numberDescriptors();
}

void ParticleDescriptorDepot::numberDescriptors()
{
    // The slots below ElementIndex::First stay null and go to no descriptor. From there on,
    // indexed[n] is the descriptor whose index is n; the numbers follow the walk over the
    // container, so they are not fixed names for elements across loads.
    indexed.assign(ElementIndex::First, nullptr);
    for (auto& entry : descriptors) {
        ParticleDescriptor& descriptor = *entry.second;
        // The size is the number about to be given. 65535 still fits the 16-bit index; 65536 would
        // wrap to 0 in the cast and collide with a low slot.
        if (indexed.size() > UINT16_MAX) {
            // Far beyond any element list; such elements count as unbound in the grid's array.
            descriptor.index = ElementIndex::Unbound;
            continue;
        }
        descriptor.index = static_cast<uint16_t>(indexed.size());
        indexed.push_back(&descriptor);
    }
    // Tables by element index that workers write are sized here, on the loading thread; the
    // numbers may now stand for other elements than before.
    elementbands::reserve(indexed.size());
    elementreach::forget();
    elementreach::reserve(indexed.size());
}

bool ParticleDescriptorDepot::loadFromDisk(const std::string& fileName)
{
    // Clearing before the read means that a file that cannot be read leaves the depot empty rather
    // than with the previous elements.
    clear();
    bool failed = false;
    const std::string text = fs::readFileFromStorageOrBundle("GameResources/Config/" + fileName, failed);
    if (failed) {
        qz::tools::log("[ParticleDescriptorDepot::loadFromDisk] an error occured during the file reading operation");
        return false;
    }
    return loadFromText(text);
}

// False means only that the text could not be parsed. A missing "descriptors" array or skipped
// entries still give true, so success does not promise that any element was loaded.
bool ParticleDescriptorDepot::loadFromText(const std::string& text)
{
    clear();
    std::unique_ptr<JSONNode> root;
    bool parsed = false;
    const JSONNode* list = parseDataList(text, "descriptors", root, parsed);
    if (!parsed) {
        qz::tools::log("%s an error occured during the parsing operation", kLoadTag);
        return false;
    }
    if (list == nullptr) {
        qz::tools::log("%s the file has no \"descriptors\" array", kLoadTag);
        return true;
    }
    for (const JSONNode* entry : list->as_array()) {
        std::unique_ptr<ParticleDescriptor> descriptor = parseDescriptor(entry);
        if (descriptor) {
            StringHash key = descriptor->type;
            // When two entries share a type name, the later one replaces and destroys the earlier.
            // This is why numbering waits until the loop is done: the index table then holds
            // pointers to the survivors only.
            descriptors[key] = std::move(descriptor);
        }
    }
    numberDescriptors();
    return true;
}

// Null for an unknown name. The depot keeps ownership, and the pointer is good until the next
// clear or load, or until the depot itself goes.
const ParticleDescriptor* ParticleDescriptorDepot::getDescriptor(const StringHash& name) const
{
    auto it = descriptors.find(name);
    return it == descriptors.end() ? nullptr : it->second.get();
}
