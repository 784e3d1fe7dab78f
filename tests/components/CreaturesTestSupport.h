#pragma once

#include <string>

#include "CombatTestSupport.h"
#include "components/body/Component_Motion.h"

namespace creaturestest {

using bodytest::componentOf;
using entitytest::JSONNode;

// A board wide enough for several separate groups of creatures, with the combat fixture's
// knight and dummies.
class CreatureBoard : public combattest::CombatBoard {
protected:
    static constexpr float STEP = 1.0f / 60.0f;

    void SetUp() override
    {
        boardWidth = 512;
        boardHeight = 64;
        CombatBoard::SetUp();
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
    }
    // A template of one type with the given components (a JSON array's members).
    void addCreature(const std::string& type, const std::string& components, const std::string& properties = "{}")
    {
        addTemplate(R"({"type": ")" + type + R"(", "properties": )" + properties + R"(, "components": [)" + components +
                    "]}");
    }
    template <class T>
    T* placeWith(const char* type, const char* component, float x, float y)
    {
        Entity* entity = place(type, x, y);
        return entity != nullptr ? componentOf<T>(*entity, component) : nullptr;
    }
};

} // namespace creaturestest
