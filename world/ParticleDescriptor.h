#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/StringHash.h"
#include "world/GridTypes.h"

namespace qz::tools {
class JSONNode;
}

// The twelve element properties, by bit number. Code tests a property by its bit.
namespace ElementProperty {
inline constexpr uint8_t Solid = 0;
inline constexpr uint8_t Fluid = 1;
inline constexpr uint8_t Gas = 2;
inline constexpr uint8_t Indestructible = 3;
inline constexpr uint8_t GhostLimit = 4;
inline constexpr uint8_t PhysicsCollides = 5;
inline constexpr uint8_t LaserPassThrough = 6;
inline constexpr uint8_t Fake = 7;
inline constexpr uint8_t Immovable = 8;
inline constexpr uint8_t Powder = 9;
inline constexpr uint8_t Sensor = 10;
inline constexpr uint8_t Explosive = 11;
inline constexpr uint8_t Count = 12;

// The property names in bit order ("Solid", "Fluid", ...).
const std::vector<std::string>& names();
// The bit of a property name; -1 for a name that is none of the twelve.
int bitOf(const std::string& name);
} // namespace ElementProperty

// Element numbers of the grid's per-cell element array (ParticleGrid::elementData): an empty
// cell, a particle without an element, then the depot's descriptors (ParticleDescriptor::index).
namespace ElementIndex {
inline constexpr uint16_t Empty = 0;
inline constexpr uint16_t Unbound = 1;
inline constexpr uint16_t First = 2;
} // namespace ElementIndex

// Sound lists by event name, with the flag that makes painting loop the creation sound.
class SfxDescription {
public:
    // Reads a sound object: every array member is a list of paths for its event; a
    // "createSfxLoops" member sets the flag (true when absent). A node that is no object
    // leaves everything unchanged.
    void fromJSON(const qz::tools::JSONNode* node);
    void add(const StringHash& event, const std::string& path);
    bool has(const StringHash& event) const;
    // One of the event's paths at index rand() mod count; the shared empty text when none.
    const std::string& getRandom(const StringHash& event) const;
    const std::vector<std::string>* list(const StringHash& event) const;
    size_t eventCount() const { return lists.size(); }

    bool createSfxLoops = true;

private:
    std::map<StringHash, std::vector<std::string>> lists;
};

// One element: its name, physical constants, look, sounds and properties.
struct ParticleDescriptor {
    StringHash type;
    std::vector<ParticleColor> palette;
    std::vector<std::pair<float, float>> textureIndexes;
    int32_t maskIndex = 0;
    float glowStrength = 0.0f;
    float waviness = 0.0f;
    float textureScale = 0.0f;
    bool dynamic = false;
    bool floating = false;
    float density = 0.0f;
    float temperature = 0.0f;
    float hardness = 0.0f;
    float bounciness = 0.0f;
    float curliness = 0.0f;
    float occlusion = 0.0f;
    SfxDescription sfx;
    Vec2f initialVel;
    std::bitset<ElementProperty::Count> props;
    // Heat does not cross the cells of this element (the "Insulator").
    bool insulator = false;
    // The element's number in its depot (ParticleDescriptorDepot::byIndex).
    uint16_t index = ElementIndex::Unbound;

    bool hasProperty(uint8_t bit) const { return bit < ElementProperty::Count && props.test(bit); }
    // True when any listed bit is set (tested in list order, stopping at the first set bit).
    bool hasAnyProperty(const std::vector<uint8_t>& bits) const;
    bool hasAnyProperty(std::initializer_list<uint8_t> bits) const;
    // One of the sound paths of the event; the shared empty text when there is none.
    const std::string& getRandomSfx(const StringHash& eventName) const;
    bool createSfxLoops() const { return sfx.createSfxLoops; }
};

// Every element descriptor by type name, read from "GameResources/Config/<file>".
class ParticleDescriptorDepot {
public:
    // Asked for by element rules at every step of their particle: kept inline.
    static ParticleDescriptorDepot* getInstance()
    {
        static ParticleDescriptorDepot depot;
        return &depot;
    }

    // Replaces every descriptor by those of the file. False (and an empty depot) when the
    // file cannot be read or parsed.
    bool loadFromDisk(const std::string& fileName);
    // The same from the text of a file; fileName only names it in log lines.
    bool loadFromText(const std::string& text);

    // Null when the depot has no element of that name (no entry is ever inserted).
    const ParticleDescriptor* getDescriptor(const StringHash& name) const;
    size_t size() const { return descriptors.size(); }
    void clear();
    // Every descriptor by its index; the entries below ElementIndex::First are null.
    const std::vector<const ParticleDescriptor*>& byIndex() const { return indexed; }
    const std::map<StringHash, std::unique_ptr<ParticleDescriptor>>& all() const { return descriptors; }

    // Builds one descriptor from its JSON object; null (with a log line) when the object is
    // refused: a required key missing or of the wrong kind, an empty palette or texture
    // list, or a malformed palette or texture entry. Unknown property names are skipped.
    static std::unique_ptr<ParticleDescriptor> parseDescriptor(const qz::tools::JSONNode* node);

private:
    void numberDescriptors();

    std::map<StringHash, std::unique_ptr<ParticleDescriptor>> descriptors;
    std::vector<const ParticleDescriptor*> indexed{nullptr, nullptr};
};
