#pragma once

#include <vector>

#include "entities/Component.h"
#include "foundation/StringHash.h"

// Gives its entity a sprite sheet picked at random from "pfgs" when the board is ready, so
// that entities of one template look different. The pick is not saved: a reloaded world may
// show another sheet. A template or save without the list "pfgs" does not build the entity.
class Component_RandPFG : public Component {
public:
    static constexpr const char* SHEET_FOLDER = "GameResources/Graphics/Entities/";

    const FieldTable* fieldTable() const override;
    // The base keys, then "pfgs": false when it is missing or not a list.
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // The candidate sheet names, in the order read.
    std::vector<StringHash> pfgs;
};
