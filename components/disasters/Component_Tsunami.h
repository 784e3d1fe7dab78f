#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "elements/ElementSound.h"
#include "entities/Component.h"

// A wall of water rising from the bottom row that sweeps the whole board from one side to
// the other in a set time. Behind its front it fills empty cells with the flood element,
// replaces the elements it overrides, transmutes the ones it knows, hurts (or erodes) the
// entities it passes; ahead of it a little foam. Past the share "waveBlock" of the crossing
// obstacles shape it: it squeezes through openings of "minHoleHeight" rows and ends where a
// column has none. The entity leaves ("finished") at the end of the crossing or when blocked.
class Component_Tsunami : public Component {
public:
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // One wave step at the share p (0 ... 1) of the crossing; false when the wave ends.
    bool step(float p);

    // The [from, to] pairs as saved.
    static qz::tools::JSONNode* transmutesNode(const Component_Tsunami& tsunami);

    bool leftToRight = true;
    float speed = 1.0f;
    float lifetime = 0.0f;
    float lifetimeTotal = 1.0f;
    int32_t waveWidth = 2;
    int32_t waveHeight = -1;
    int32_t minHoleHeight = 3;
    float wavePeak = 0.5f;
    float waveBlock = 0.4f;
    int32_t minInterfaceWidth = 1;
    int32_t maxInterfaceWidth = 3;
    StringHash floods{"Water"};
    // The elements the wave replaces with the flood element, as given (the flood element itself
    // is always kept: a loaded list is never widened, so it saves as it was read).
    std::vector<StringHash> overrides;
    std::map<StringHash, StringHash> transmutes;
    std::set<StringHash> transmuteTargets;
    int32_t damages = 0;
    float erodes = 0.0f;

private:
    void hitEntities(int32_t from, int32_t to, int32_t height);
    // Fills the cells of one column; false when the wave ends there.
    bool floodColumn(int32_t column, int32_t height, float p);
    void spawnFoam(int32_t front, int32_t height);
    void startFloodSound();
    void stopFloodSound();

    ElementSound floodSound;
};
