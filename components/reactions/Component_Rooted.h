#pragma once

#include <set>
#include <vector>

#include "entities/Component.h"

// Keeps an entity only while its foot stands on one of its grow types: every targetDelay
// seconds it looks at the row of cells under the box and removes the entity (cause "died")
// when none of them holds such an element.
class Component_Rooted : public Component {
public:
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;

    bool isRooted() const;
    float getElapsed() const { return elapsed; }
    const std::set<StringHash>& getGrowTypes() const { return growTypes; }

private:
    // The set as a list in hash order, as it is saved.
    static std::vector<StringHash> growTypeList(const Component_Rooted& rooted);
    static void setGrowTypeList(Component_Rooted& rooted, const std::vector<StringHash>& list);

    float elapsed = 0.0f;
    float targetDelay = 1.0f;
    std::set<StringHash> growTypes;
};
