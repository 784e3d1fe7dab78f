/*
 * Plays a list of steps as a chain, each step switching on the owner's first attack with a
 * matching id or, failing that, the first matching launcher. The weapons are stopped and disabled
 * on BoardReady, so that from then on a step is what starts them. update counts the timers down
 * and calls nextStep when a step is due. In player mode a remembered press drives the chain and
 * the duration timer ends it; in AI mode the delay timer drives it, and a step that update cannot
 * start ends it. stepIndex names the step to perform next, and the timers loaded after each
 * advance belong to that same step.
 */
#include "components/combat/Component_Combo.h"

#include <memory>

#include "components/combat/Component_Attack.h"
#include "components/combat/Component_Launcher.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"

using qz::tools::JSONNode;

namespace {

// A missing or non-numeric value reads as 0, so a step without a "delay" is due on the next update
// with a positive dt.
float comboNumber(const JSONNode* step, const char* key)
{
    const JSONNode* value = step->get(key);
    return value != nullptr && value->isNumber() ? value->as_float() : 0.0f;
}

JSONNode* comboStepsSave(const Component_Combo& combo)
{
    JSONNode* list = JSONNode::newArray();
    for (const Component_Combo::Step& step : combo.steps) {
        JSONNode* item = JSONNode::newObject();
        item->addNodeToObject("attackID", JSONNode::newString(step.attackID));
        item->addNodeToObject("duration", JSONNode::newNumber(step.duration));
        item->addNodeToObject("delay", JSONNode::newNumber(step.delay));
        // A step written without the key gets 1 back from deserialize.
        if (step.aiChance < 1.0f) item->addNodeToObject("aiChance", JSONNode::newNumber(step.aiChance));
        list->addNodeToArray(item);
    }
    return list;
}

} // namespace

const FieldTable* Component_Combo::fieldTable() const
{
    using C = Component_Combo;
    // The steps are read by deserialize; a step's chance is written only when below 1.
    static const FieldTable table =
        FieldTable::of<C>(field::saved("attackID", &C::attackID), field::writtenNode<C>("steps", comboStepsSave),
                          field::copied(&C::steps), field::copied(&C::stepIndex), field::copied(&C::delayTimer),
                          field::copied(&C::durationTimer), field::copied(&C::pressed), field::copied(&C::aiMode),
                          field::copied(&C::running));
    return &table;
}

// Resets the run but leaves the steps alone. The owner's weapons are not touched here; that waits
// for the BoardReady event registered below.
void Component_Combo::onAttach()
{
    Component::onAttach();
    attackID = "Combo";
    stepIndex = 0;
    delayTimer = durationTimer = 0.0f;
    pressed = aiMode = running = false;
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

bool Component_Combo::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const JSONNode* list = findProperty("steps", json, templateNode, false).node;
    if (list == nullptr || !list->isArray()) return false;
    // A plain "aiChance" in the template entry fixes the chance of every step.
    const JSONNode* entry = templateNode != nullptr ? templateNode : json;
    // An "_aiChance" key beside it turns the fixed chance off. With only "aiChance" 0.5 in the
    // entry, a step's own 0.9 is ignored; with "_aiChance" present too, that step keeps 0.9.
    const JSONNode* fixedChance =
        entry != nullptr && entry->isObject() && entry->get("_aiChance") == nullptr ? entry->get("aiChance") : nullptr;
    for (const JSONNode* item : list->as_array()) {
        // Entries that are not objects are dropped, so stepIndex counts accepted steps and not
        // positions in the JSON list.
        if (item == nullptr || !item->isObject()) continue;
        Step step;
        const JSONNode* id = item->get("attackID");
        step.attackID = id != nullptr && id->isString() ? id->as_string() : std::string();
        step.duration = comboNumber(item, "duration");
        step.delay = comboNumber(item, "delay");
        const JSONNode* chance =
            fixedChance != nullptr && fixedChance->isNumber() ? fixedChance : item->get("aiChance");
        step.aiChance = chance != nullptr && chance->isNumber() ? chance->as_float() : 1.0f;
        steps.push_back(step);
    }
    return true;
}

void Component_Combo::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) releaseWeapons();
}

void Component_Combo::releaseWeapons()
{
    if (owner == nullptr) return;
    for (Component* component : owner->getComponents(attack_names::Attack)) {
        // A component found under the Attack name but of another class is still switched off; it
        // merely has no stopAttack to call.
        component->setEnabled(false);
        if (auto* attack = dynamic_cast<Component_Attack*>(component)) attack->stopAttack();
    }
    for (Component_Launcher* launcher : Component_Launcher::allOf(owner)) {
        launcher->maxLaunches = 1;
        launcher->stopShooting();
        launcher->setEnabled(false);
    }
}

void Component_Combo::press()
{
    // Without steps the button does nothing.
    if (steps.empty()) return;
    // Set before the running check, so a press during a running combo is kept until update can use
    // it, even when it comes before the delay is over.
    pressed = true;
    if (running) return;
    running = true;
    stepIndex = 0;
    // Zero timers make the first step due at once: the next update with a positive dt takes the
    // delay below 0 and finds the press waiting.
    durationTimer = delayTimer = 0.0f;
}

// Needs a non-empty list and stepIndex within it; the callers check for empty steps first.
void Component_Combo::loadTimers()
{
    const Step& step = steps[static_cast<std::size_t>(stepIndex)];
    durationTimer = step.duration;
    delayTimer = step.delay;
}

bool Component_Combo::performStep()
{
    if (owner == nullptr || steps.empty()) return false;
    const Step& step = steps[static_cast<std::size_t>(stepIndex)];
    // The chance holds only for a draw below it: a chance of 1 misses on the top draw.
    if (aiMode && !(static_cast<float>(qz::tools::rand()) / 32767.0f < step.aiChance)) return false;
    for (Component* component : owner->getComponents(attack_names::Attack)) {
        auto* attack = dynamic_cast<Component_Attack*>(component);
        // The first match wins, so a launcher sharing its id with an attack is not reached.
        if (attack == nullptr || attack->attackID != step.attackID) continue;
        attack->setEnabled(true);
        attack->startAttack(0.0f, 0.0f, 0.0f);
        return true;
    }
    for (Component_Launcher* launcher : Component_Launcher::allOf(owner)) {
        if (launcher->attackID != step.attackID) continue;
        launcher->setEnabled(true);
        launcher->startShooting();
        return true;
    }
    return false;
}

bool Component_Combo::nextStep()
{
    pressed = false;
    if (steps.empty()) return false;
    const bool ran = performStep();
    // Advances whether or not the step ran, and wraps round: with three steps, index 2 goes to 3 %
    // 3 = 0.
    stepIndex = (stepIndex + 1) % static_cast<int32_t>(steps.size());
    // These are the timers of the step to come. If it has delay 0.2 and duration 0.6, a player's
    // press is acted on from 0.2 seconds and the combo lapses after 0.6.
    loadTimers();
    return ran;
}

void Component_Combo::triggerAiCombo()
{
    if (running || steps.empty()) return;
    qz::tools::log("[Combo] Triggering AI Combo");
    aiMode = true;
    running = true;
    stepIndex = 0;
    loadTimers();
    pressed = false;
    performStep();
    // The first step has just been performed here and not in update, so the index moves on to the
    // second. The remainder keeps a one-step combo at 0, as 1 % 1 = 0.
    stepIndex = 1 % static_cast<int32_t>(steps.size());
    loadTimers();
}

void Component_Combo::update(float dt)
{
    if (!running) return;
    delayTimer -= dt;
    if (!aiMode) {
        durationTimer -= dt;
        // Comes before the duration check on purpose of order: a step performed in this update
        // reloads durationTimer, so a press waiting at the last moment still carries the combo on.
        if (delayTimer < 0.0f && pressed) nextStep();
        if (durationTimer < 0.0f) running = false;
        return;
    }
    // nextStep runs only once the delay is used up. It returns false when the chance misses or no
    // weapon has the step's id, and then the weapon started by the step before is stopped as well.
    if (delayTimer <= 0.0f && !nextStep()) {
        aiMode = false;
        running = false;
        releaseWeapons();
    }
}
