#pragma once

#include <string>
#include <vector>

#include "entities/Component.h"

// A falling seed that becomes an entity of entityType (anchored at the middle of its bottom
// edge) the moment it lands, moving down, on one of its terrains.
class Component_Seed : public Component {
public:
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    const std::string& getEntityType() const { return entityType; }

private:
    std::string entityType;
    std::vector<StringHash> terrains;
};
