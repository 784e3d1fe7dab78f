#pragma once

#include <vector>

#include "entities/CategoryMask.h"
#include "entities/EntityEvents.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"

// The damage types of the game's own weapons; components of other families pass names of
// their own ("Drown", "Burn", "Melt", "Shock", "Virus").
namespace damage_types {
extern const StringHash Physical;
extern const StringHash Explosive;
extern const StringHash Heat;
extern const StringHash Ethereal;
extern const StringHash Lightning;
extern const StringHash Drown;
} // namespace damage_types

namespace Damage {

// A rule choosing the hits a resistance applies to.
class Match : public Serializable {
public:
    ~Match() override = default;
    virtual bool matches(const DamageInfo& info) const = 0;
    virtual StringHash typeName() const = 0;
    virtual bool equals(const Match& other) const = 0;
    virtual Match* clone() const = 0;
};

// Hits whose source has a category of the mask.
class MatchCategory : public Match {
public:
    MatchCategory() = default;
    explicit MatchCategory(const CategoryMask& mask) : categories(mask) {}

    // {"type": "Category", "categories": [names]}
    qz::tools::JSONNode* serialize() override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    bool matches(const DamageInfo& info) const override;
    StringHash typeName() const override;
    bool equals(const Match& other) const override;
    Match* clone() const override;

    CategoryMask categories;
};

// Hits of one of the listed damage types.
class MatchType : public Match {
public:
    MatchType() = default;
    explicit MatchType(const StringHash& type) : types{type} {}

    // {"type": "Type", "types": [names]}
    qz::tools::JSONNode* serialize() override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    bool matches(const DamageInfo& info) const override;
    StringHash typeName() const override;
    // The same set of names, in any order.
    bool equals(const Match& other) const override;
    Match* clone() const override;

    std::vector<StringHash> types;
};

// The rule of a "resistances" entry ("type" "Category" or "Type"), owned by the caller, and
// its "amount" (0 when missing or no number); null for any other "type".
Match* readResistance(const qz::tools::JSONNode* entry, float& amount);

} // namespace Damage
