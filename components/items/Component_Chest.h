#pragma once

#include <map>
#include <vector>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "entities/LifeInterfaces.h"

// A weighted table of entity types, ordered by the types' hashes as signed numbers (that
// order decides the draw and the saved list). "Air" stands for nothing at all.
using DropTable = std::map<StringHash, float>;

// The type drawn from the table: r = rand() / 32767 * total; the first type whose running
// sum of weights passes r. Empty (no type) for an empty table, weights summing to 0 or less,
// or r at the total; "Air" is returned as drawn.
StringHash drawFromDropTable(const DropTable& table);
// Reads "dropChance" into the table under the template rule; false, with an empty table and
// one log line naming the owner, when it is missing or no list.
bool readDropTable(DropTable& table, const qz::tools::JSONNode* json, const qz::tools::JSONNode* templateNode,
                   const char* owner);

// A container that opens once when activated: its "Open" animation plays and, when it ends,
// one type drawn from "dropChance" appears at the chest's centre.
class Component_Chest : public Component {
public:
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    bool opened = false;
    DropTable dropChance;

private:
    ElementSound openSound;
};

// The same table on an entity that leaves one of its types when it dies (its death sequence
// calls drop); what it leaves pops up out of it.
class Component_Drop : public Component, public ItemDropper {
public:
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    const FieldTable* fieldTable() const override;

    void drop();
    void dropItems() override { drop(); }

    bool activated = false;
    DropTable dropChance;
};

// A short-lived entity that, on its first step, sends out "amount" entities of its types in
// all directions (in list order, cycling, or drawn at random) and leaves the board. What it
// sends out becomes collectable when it lands.
class Component_Pack : public Component {
public:
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    std::vector<StringHash> contentTypes;
    int32_t amount = 1;
    bool activated = false;
    bool randomize = false;

private:
    bool toldEmpty = false;
};
