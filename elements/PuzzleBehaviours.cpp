#include "elements/PuzzleBehaviours.h"

#include <cstdlib>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/PowerBehaviours.h"
#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

// A whole number of the saved object, 0 when missing or no number; out-of-range values clamp.
int32_t readWhole(const JSONNode* node, const char* key)
{
    const JSONNode* value = node != nullptr && node->isObject() ? node->get(key) : nullptr;
    if (value == nullptr || !value->isNumber()) return 0;
    const double d = value->as_double();
    if (!(d > -2147483648.0)) return d != d ? 0 : INT32_MIN;
    return d < 2147483647.0 ? static_cast<int32_t>(d) : INT32_MAX;
}

void loadClick(const Particle* owner, ElementSound& sound, const char* event)
{
    if (owner != nullptr && owner->descriptor != nullptr) sound.setFile(owner->descriptor->getRandomSfx(event));
}

void restoreScale(Particle* owner)
{
    if (owner != nullptr && owner->descriptor != nullptr) owner->setTextureScale(owner->descriptor->textureScale);
}

} // namespace

// --- Coloured wall ----------------------------------------------------------------------------

void BrainiacWallBehaviour::setColorIdx(int32_t index)
{
    const size_t colours =
        owner != nullptr && owner->descriptor != nullptr ? owner->descriptor->textureIndexes.size() : 0;
    if (index < 0 || static_cast<size_t>(index) >= colours) {
        qz::tools::log("[BrainiacWallBehaviour] no colour %d: colour 0 is shown", index);
        index = 0;
    }
    colorIdx = index;
    applyColour();
}

void BrainiacWallBehaviour::applyColour()
{
    setTexture(static_cast<size_t>(colorIdx));
}

void BrainiacWallBehaviour::configure(const StringHash& variant)
{
    setColorIdx(std::atoi(variant.c_str()));
}

void BrainiacWallBehaviour::refresh()
{
    applyColour();
}

bool BrainiacWallBehaviour::isSameAs(const ParticleBehaviour* other) const
{
    const auto* wall = dynamic_cast<const BrainiacWallBehaviour*>(other);
    return wall != nullptr && wall->colorIdx == colorIdx;
}

JSONNode* BrainiacWallBehaviour::serialize()
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("colorIdx", JSONNode::newNumber(colorIdx));
    return node;
}

bool BrainiacWallBehaviour::deserialize(const JSONNode* node)
{
    setColorIdx(readWhole(node, "colorIdx"));
    return true;
}

bool BrainiacWallBehaviour::copyTo(Copyable* target)
{
    auto* other = dynamic_cast<BrainiacWallBehaviour*>(target);
    if (other == nullptr) return false;
    other->colorIdx = colorIdx;
    other->applyColour();
    return true;
}

// --- Pulser -----------------------------------------------------------------------------------

void PulserBehaviour::setup()
{
    loadClick(owner, sound, "on_activate");
}

void PulserBehaviour::onRemoved()
{
    sound.release();
}

void PulserBehaviour::pulse()
{
    if (ElectroField* field = getElectroField()) firePulsesAround(*field, owner->cell.x, owner->cell.y);
    sound.play(getHost());
}

void PulserBehaviour::resetLook()
{
    restoreScale(owner);
    if (owner != nullptr && owner->descriptor != nullptr && !owner->descriptor->textureIndexes.empty()) {
        const auto& pairs = owner->descriptor->textureIndexes;
        owner->setTextureIndexes(pairs[static_cast<size_t>(qz::tools::rand()) % pairs.size()]);
    }
}

// --- Switch -----------------------------------------------------------------------------------

void SwitchBehaviour::setup()
{
    on = false;
    steps = 0;
    numStepsToElectrify = 32;
    setTexture(0);
    loadClick(owner, sound, "on_activate");
}

bool SwitchBehaviour::update()
{
    if (!on) return false;
    ++steps;
    if (steps < numStepsToElectrify) return false;
    if (ElectroField* field = getElectroField()) firePulsesAround(*field, owner->cell.x, owner->cell.y);
    steps = 0;
    return false;
}

void SwitchBehaviour::onRemoved()
{
    sound.release();
}

bool SwitchBehaviour::onInteract()
{
    qz::tools::GlobalNotifier::getInstance().postEvent("open_switch", qz::tools::Any(SwitchTarget{owner->cell, this}));
    return true;
}

void SwitchBehaviour::showState()
{
    setTexture(on ? 1 : 0);
}

void SwitchBehaviour::setOn(bool value)
{
    on = value;
    showState();
}

void SwitchBehaviour::toggle()
{
    on = !on;
    sound.play(getHost());
    showState();
}

void SwitchBehaviour::resetLook()
{
    restoreScale(owner);
    showState();
}

JSONNode* SwitchBehaviour::serialize()
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("steps", JSONNode::newNumber(steps));
    node->addNodeToObject("numStepsToElectrify", JSONNode::newNumber(numStepsToElectrify));
    node->addNodeToObject("on", JSONNode::newNumber(on ? 1 : 0));
    return node;
}

bool SwitchBehaviour::deserialize(const JSONNode* node)
{
    steps = readWhole(node, "steps");
    numStepsToElectrify = readWhole(node, "numStepsToElectrify");
    setOn(node != nullptr && node->isObject() && qz::tools::json::isNonZero(node->get("on")));
    return true;
}

bool SwitchBehaviour::copyTo(Copyable* target)
{
    auto* other = dynamic_cast<SwitchBehaviour*>(target);
    if (other == nullptr) return false;
    other->steps = steps;
    other->numStepsToElectrify = numStepsToElectrify;
    other->setOn(on);
    return true;
}

void registerPuzzleBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("BrainiacWall", [] { return new BrainiacWallBehaviour(); });
    r->registerFactory("Pulser", [] { return new PulserBehaviour(); });
    r->registerFactory("Switch", [] { return new SwitchBehaviour(); });
}
