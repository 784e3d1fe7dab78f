#pragma once

#include <cstdint>

#include "elements/ElementSound.h"
#include "entities/Component.h"

// Breaks blocks with the head ("HeadBreak"): when the body bumps into particles above it,
// the breakable ones in a band over the head ("height" rows above the contact row, as wide
// as the body) are removed, each earning "score" and telling the missions and scripts
// ("headBreak", "headBreak_<element>"); a head-smash effect shows at the top of the body.
class Component_HeadBreak : public Component {
public:
    // The elements a head breaks, in the order they are checked.
    static constexpr const char* BREAKABLE[] = {"Wood", "DarkStone", "WoodBroken", "Permafrost", "Glass"};
    static constexpr const char* EFFECT = "Effect_Headsmash";

    ~Component_HeadBreak() override;

    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    const ElementSound& getBlockHitSound() const { return blockHitSound; }
    const ElementSound& getBlockDestroySound() const { return blockDestroySound; }

    int32_t score = 0;
    int32_t height = 0;

private:
    void breakAbove(float contactRow);

    ElementSound blockHitSound;
    ElementSound blockDestroySound;
};
