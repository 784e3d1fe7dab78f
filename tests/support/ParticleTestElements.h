#pragma once

#include <functional>
#include <string>
#include <vector>

#include "elements/ParticleBehaviour.h"
#include "foundation/StringHash.h"
#include "world/GridTypes.h"

namespace testsupport {

// A small element set for particle-core tests, loaded into the descriptor depot:
//   "Outside" (the grid's wall), "Rock" (static solid), "Sand" (dynamic powder),
//   "Water" (dynamic fluid), "Steam" (gas), "Faller" (falls one cell a step, starts with velocity (0, -1)),
//   "Busy" (never quiet), "Ghost" (described, but without a behaviour).
// Every element except "Ghost" gets a registered behaviour: a RecordingBehaviour, except
// "Faller" (FallingBehaviour) and "Outside" (the game's own).
void useTestElements();

// Every factory family registered as at launch (registerGameFactories()), with the element
// behaviours registered afresh: stand-ins put in by earlier tests are gone.
void registerGameElementsAfresh();

// Every element the game's element file describes (GameResources/Config/element_descriptors.json),
// in file order; empty, with a test failure, when the file cannot be read.
std::vector<std::string> gameElementNames();

// Registers a plain ParticleBehaviour for every element of the game (gameElementNames()) that
// has no behaviour registered (a test took it off), so that cells can still hold them; returns
// those names.
std::vector<std::string> registerStandInBehaviours();
// Takes the behaviours of those names off the registry again.
void unregisterBehaviours(const std::vector<std::string>& names);

// Puts a stand-in in place of an element's behaviour (until registerGameElementsAfresh).
void replaceBehaviour(const StringHash& name, const std::function<ParticleBehaviour*()>& maker);

// The descriptor JSON of one element with sensible defaults; `extra` is spliced into the
// object (", \"props\": [...]" for example).
std::string descriptorJSON(const std::string& type, const std::string& extra = "");

// Calls recorded by RecordingBehaviour, in order, across all instances ("setup Rock",
// "configure Rock v", "added Rock", "removed Rock", "moved Rock 1,2->3,4", ...).
std::vector<std::string>& behaviourCalls();

// A behaviour that records every call it receives; update answers `quiet`.
class RecordingBehaviour : public ParticleBehaviour {
public:
    explicit RecordingBehaviour(std::string name, bool quiet = true);
    ~RecordingBehaviour() override;
    qz::tools::JSONNode* serialize() override;
    bool savesState() const override { return true; }
    bool deserialize(const qz::tools::JSONNode* node) override;
    void configure(const StringHash& variant) override;
    void setup() override;
    bool update() override;
    void onRemoved() override;
    void onAdded() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    bool copyTo(Copyable* target) override;

    std::string name;
    bool quiet;
    int counter = 0;        // saved state (written when above 0)
    float setupLow = -1.0f; // threshold written by setup when >= 0
};

// Moves its particle one cell down each step while the cell below is empty.
class FallingBehaviour : public ParticleBehaviour {
public:
    bool update() override;
};

} // namespace testsupport
