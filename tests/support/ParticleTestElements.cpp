/*
 * Sets up the two global registries that particle tests depend on, the descriptor depot and the
 * behaviour registry, and supplies behaviours that leave a trace. useTestElements loads
 * descriptors, restores the regular behaviours and then swaps in recording or falling ones by
 * name. Instances made by those factories append to one call list shared by the whole process, so
 * a test reads the order of calls across particles from it. Registrations outlast the test that
 * made them; registerGameElementsAfresh clears the behaviours again.
 */
#include "support/ParticleTestElements.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/CompositionRoot.h"
#include "render/SimulationFactories.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace testsupport {

std::vector<std::string>& behaviourCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::string descriptorJSON(const std::string& type, const std::string& extra)
{
    // `extra` goes in last, right before the closing brace, so it must be empty or begin with a
    // comma. An override such as density 0 does not replace the default but adds a second key of
    // that name after it, and so relies on the parser preferring the later one.
    return "{\"type\": \"" + type +
           "\", \"density\": 1, \"temperature\": 20, \"hardness\": 0.5, \"bounciness\": 0,"
           " \"fluid\": false, \"gas\": false, \"floating\": false, \"dynamic\": false,"
           " \"palette\": [[10, 20, 30, 255]], \"textureIndexes\": [[8, 16]], \"textureScale\": 0.5,"
           " \"glowStrength\": 0, \"waviness\": 0, \"curliness\": 0, \"occlusion\": 1, \"maskIndex\": 0" +
           extra + "}";
}

void registerGameElementsAfresh()
{
#ifdef PARTICLE_TEST_ELEMENTS_WITHOUT_GAME
    // A program of the board alone (test_world_threads) has the simulation's factories only.
    registerSimulationFactories();
#else
    registerGameFactories();
#endif
    ParticleBehaviourRegistry::getInstance()->clear();
    registerElementBehaviours();
}

std::vector<std::string> gameElementNames()
{
    bool failed = false;
    const std::string text = fs::readFileFromBundle("GameResources/Config/element_descriptors.json", failed);
    EXPECT_FALSE(failed) << "element_descriptors.json";
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(text, &error));
    const qz::tools::JSONNode* descriptors = root != nullptr ? root->get("descriptors") : nullptr;
    EXPECT_TRUE(!error && descriptors != nullptr && descriptors->isArray()) << "element_descriptors.json";
    std::vector<std::string> names;
    // The EXPECT checks above record a failure but do not stop the function, so this return keeps
    // the loop from following a null or non-array node.
    if (error || descriptors == nullptr || !descriptors->isArray()) return names;
    for (const qz::tools::JSONNode* descriptor : descriptors->as_array()) {
        const qz::tools::JSONNode* type = descriptor != nullptr ? descriptor->get("type") : nullptr;
        // An entry without a text type is passed over without a test failure.
        if (type != nullptr && type->isString()) names.push_back(type->as_string());
    }
    return names;
}

std::vector<std::string> registerStandInBehaviours()
{
    std::vector<std::string> standIns;
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    for (const std::string& name : gameElementNames()) {
        // Names that already have a behaviour are left alone and not returned, so handing the
        // result to unregisterBehaviours takes off only what was added here. A name listed twice
        // is registered once.
        if (!registry->isRegistered(name)) {
            registry->registerFactory(name, [] { return new ParticleBehaviour(); });
            standIns.push_back(name);
        }
    }
    return standIns;
}

void unregisterBehaviours(const std::vector<std::string>& names)
{
    for (const std::string& name : names) ParticleBehaviourRegistry::getInstance()->unregisterFactory(name);
}

void replaceBehaviour(const StringHash& name, const std::function<ParticleBehaviour*()>& maker)
{
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    // The old factory goes first, so the new one never meets an existing registration under the
    // same name.
    registry->unregisterFactory(name);
    registry->registerFactory(name, maker);
}

void useTestElements()
{
    const std::string text = "{\"descriptors\": [" + descriptorJSON("Outside", ", \"density\": 0") + "," +
                             descriptorJSON("Rock", ", \"solid\": true, \"density\": 0") + "," +
                             descriptorJSON("Sand", ", \"dynamic\": true, \"density\": 1.6, \"props\": [\"Powder\"]") +
                             "," +
                             descriptorJSON("Water", ", \"fluid\": true, \"dynamic\": true, \"textureScale\": 0") +
                             "," + descriptorJSON("Steam", ", \"gas\": true, \"floating\": true, \"density\": 0.2") +
                             "," + descriptorJSON("Faller", ", \"initialVel\": [0, -1]") + "," +
                             descriptorJSON("Busy") + "," + descriptorJSON("Ghost") + "]}";
    ParticleDescriptorDepot::getInstance()->loadFromText(text);
    // Must run before the replacements below, because it clears the registry and would wipe them
    // out.
    registerGameElementsAfresh();
    for (const char* name : {"Rock", "Sand", "Water", "Steam"}) {
        // The lambda keeps only the pointer, which is fine as the names are string literals and
        // outlive this function.
        replaceBehaviour(name, [name] { return new RecordingBehaviour(name); });
    }
    replaceBehaviour("Busy", [] { return new RecordingBehaviour("Busy", false); });
    replaceBehaviour("Faller", [] { return new FallingBehaviour(); });
    ParticleBehaviourRegistry::getInstance()->unregisterFactory("Ghost");
    // Emptied last, so a test starts without calls recorded earlier or during this setup.
    behaviourCalls().clear();
}

RecordingBehaviour::RecordingBehaviour(std::string elementName, bool isQuiet)
    : name(std::move(elementName)), quiet(isQuiet)
{
}

RecordingBehaviour::~RecordingBehaviour() = default;

qz::tools::JSONNode* RecordingBehaviour::serialize()
{
    // A counter of 0 or below is saved as null, which deserialize turns down, leaving the counter
    // of the receiving object as it was. A counter of 3 is saved as {"counter": 3}.
    if (counter <= 0) {
        return qz::tools::JSONNode::newNull();
    }
    qz::tools::JSONNode* node = qz::tools::JSONNode::newObject();
    node->addNodeToObject("counter", qz::tools::JSONNode::newNumber(counter));
    return node;
}

bool RecordingBehaviour::deserialize(const qz::tools::JSONNode* node)
{
    // Recorded before the node is looked at, so refused loads show up in the list too.
    behaviourCalls().push_back("deserialize " + name);
    const qz::tools::JSONNode* value = node != nullptr && node->isObject() ? node->get("counter") : nullptr;
    if (value == nullptr || !value->isNumber()) {
        return false;
    }
    counter = value->as_int();
    return true;
}

void RecordingBehaviour::configure(const StringHash& variant)
{
    behaviourCalls().push_back("configure " + name + " " + variant.text());
}

void RecordingBehaviour::setup()
{
    behaviourCalls().push_back("setup " + name);
    // 0 counts as a threshold to write; only a negative value, the default, leaves the owner
    // untouched.
    if (setupLow >= 0.0f && owner != nullptr) {
        owner->setLowThreshold(setupLow);
    }
}

bool RecordingBehaviour::update()
{
    // Adds nothing to the call list, and neither do serialize and copyTo.
    return quiet;
}

void RecordingBehaviour::onRemoved()
{
    behaviourCalls().push_back("removed " + name);
}

void RecordingBehaviour::onAdded()
{
    behaviourCalls().push_back("added " + name);
}

void RecordingBehaviour::onMoved(const Vec2f& from, const Vec2f& to)
{
    char text[160];
    std::snprintf(text, sizeof(text), "moved %s %g,%g->%g,%g", name.c_str(), from.x, from.y, to.x, to.y);
    behaviourCalls().push_back(text);
}

bool RecordingBehaviour::copyTo(Copyable* target)
{
    auto* other = dynamic_cast<RecordingBehaviour*>(target);
    if (other == nullptr) {
        return false;
    }
    // Only the saved state is carried over; the target keeps its own name, quiet flag and
    // setupLow.
    other->counter = counter;
    return true;
}

bool FallingBehaviour::update()
{
    ParticleGrid* grid = getGrid();
    // Row 0 is the bottom, so the particle rests there and reports quiet.
    if (grid == nullptr || owner->cell.y == 0) {
        return true;
    }
    // The answer is inverted: a move that succeeds, say from (3, 5) to (3, 4), returns false for
    // not quiet, and a blocked one returns true.
    return !grid->moveParticle(owner, CellCoord{owner->cell.x, owner->cell.y - 1});
}

} // namespace testsupport
