#pragma once

#include <memory>

#include "foundation/JSONNode.h"
#include "world/GlobalBehaviour.h"

// The board's keeper of the platform path-finding graph.
//
// For now it only carries its saved state: a world that holds a graph keeps it, unchanged,
// through loading, copying and saving. Building the graph (the detection tasks, the two
// graphs and their publication) lives here once walkers need it.
class PlatfinderCartographer : public GlobalBehaviour {
public:
    static constexpr const char* NAME = "Platfinder";

    explicit PlatfinderCartographer(GameBoard* owner) : GlobalBehaviour(owner) {}

    qz::tools::JSONNode* serialize() override;
    // Accepts an object (the saved graph); anything else is refused.
    bool deserialize(const qz::tools::JSONNode* node) override;
    void init() override;
    void update(float dt) override;
    StringHash getName() const override { return StringHash(NAME); }
    bool copyTo(GlobalBehaviour* target) override;

    // Rebuilds the whole graph at once (before a world is saved).
    void buildNow();
    // Stops the running build and starts the task sequence again.
    void restart();

private:
    std::unique_ptr<qz::tools::JSONNode> state;
};

// Registers the path-finding family: the "Platfinder" global behaviour. Called once, by the
// composition root.
void registerPathfindingComponents();
