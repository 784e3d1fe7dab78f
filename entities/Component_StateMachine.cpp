#include "entities/Component_StateMachine.h"

#include <cmath>

#include "entities/Component_Animation.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GridWalkers.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

using qz::tools::JSONNode;

namespace {

int32_t idOf(const char* name)
{
    return static_cast<int32_t>(StringHash(name).hash());
}

CellCoord centreCellOf(const Entity& entity)
{
    // Off-board centres wrap like the grid's own coordinates and read as its outside.
    return CellCoord{static_cast<uint32_t>(static_cast<int32_t>(std::floor(entity.getCenterX()))),
                     static_cast<uint32_t>(static_cast<int32_t>(std::floor(entity.getCenterY())))};
}

// No "Solid" cell on the line from one cell up to (not including) the other.
bool inSight(const ParticleGrid& grid, const CellCoord& from, const CellCoord& to)
{
    LineWalker walker(grid, from, to);
    while (!walker.isDone()) {
        const Particle* particle = walker.current();
        if (particle != nullptr && particle->getDescriptor() != nullptr &&
            particle->getDescriptor()->hasProperty(ElementProperty::Solid)) {
            return false;
        }
        walker.advance();
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- states

bool Component_StateMachine::State::isCurrent() const
{
    return machine.getCurrentState() == this;
}

int32_t Component_StateMachine::WaitState::stateId()
{
    static const int32_t id = idOf("WaitState");
    return id;
}

void Component_StateMachine::WaitState::update(float dt)
{
    elapsed += dt;
    if (target < elapsed) {
        machine.onStateCallback(callbackNumber);
    }
}

bool Component_StateMachine::WaitState::copyTo(State* other)
{
    auto* wait = dynamic_cast<WaitState*>(other);
    if (wait == nullptr) {
        return false;
    }
    wait->elapsed = elapsed;
    wait->target = target;
    wait->callbackNumber = callbackNumber;
    return true;
}

void Component_StateMachine::WaitState::serialize(JSONNode* out, const JSONNode* templateNode)
{
    if (!isCurrent()) {
        return;
    }
    Component::writeProperty(out, "w_elapsed", elapsed, templateNode);
    Component::writeProperty(out, "w_target", target, templateNode);
    Component::writeProperty(out, "w_callback", callbackNumber, templateNode);
}

bool Component_StateMachine::WaitState::deserialize(const JSONNode* json, const JSONNode* templateNode)
{
    if (!isCurrent()) {
        return true;
    }
    elapsed = Component::readProperty<float>("w_elapsed", 0.0f, json, templateNode);
    target = Component::readProperty<float>("w_target", 0.0f, json, templateNode);
    callbackNumber = Component::readProperty<int32_t>("w_callback", 0, json, templateNode);
    return true;
}

Component_StateMachine::CheckCloseState::CheckCloseState(Component_StateMachine& owner,
                                                         std::function<void(Entity*)> found)
    : State(owner), onFound(std::move(found))
{
}

int32_t Component_StateMachine::CheckCloseState::stateId()
{
    static const int32_t id = idOf("Close");
    return id;
}

Entity* Component_StateMachine::CheckCloseState::findClose() const
{
    Entity* self = machine.getOwner();
    ParticleGrid* grid = self != nullptr && self->getManager() != nullptr ? self->getManager()->getGrid() : nullptr;
    if (grid == nullptr) {
        return nullptr;
    }
    const float cx = self->getCenterX();
    const float cy = self->getCenterY();
    const CellCoord from = centreCellOf(*self);
    for (SpatialHashCell* cell : grid->visibleCells) {
        for (Entity* entity : cell->entities) {
            if (!entity->hasAnyCategory(categories) || !entity->isEnabled()) {
                continue;
            }
            const float dx = entity->getCenterX() - cx;
            const float dy = entity->getCenterY() - cy;
            if (!(dx * dx + dy * dy < distanceSquared)) {
                continue;
            }
            if (inSight(*grid, from, centreCellOf(*entity))) {
                return entity;
            }
        }
    }
    return nullptr;
}

void Component_StateMachine::CheckCloseState::update(float dt)
{
    currentDelay += dt;
    if (currentDelay <= delay) {
        return;
    }
    if (Entity* found = findClose(); found != nullptr && onFound) {
        onFound(found);
    }
    currentDelay -= delay;
}

bool Component_StateMachine::CheckCloseState::copyTo(State* other)
{
    auto* close = dynamic_cast<CheckCloseState*>(other);
    if (close == nullptr) {
        return false;
    }
    close->distanceSquared = distanceSquared;
    close->categories = categories;
    close->delay = delay;
    close->currentDelay = currentDelay;
    return true;
}

void Component_StateMachine::CheckCloseState::serialize(JSONNode* out, const JSONNode* templateNode)
{
    Component::writeProperty(out, "close_distance", std::sqrt(distanceSquared), templateNode);
    if (delay > 0.0f) {
        Component::writeProperty(out, "close_delay", delay, templateNode);
        Component::writeProperty(out, "close_currentDelay", currentDelay, templateNode);
    }
}

bool Component_StateMachine::CheckCloseState::deserialize(const JSONNode* json, const JSONNode* templateNode)
{
    const PropertySource names = findProperty("close_categories", json, templateNode, false);
    categories = names.node != nullptr ? Entity::categoriesFromJSON(names.node) : CategoryMask();
    if (categories == CategoryMask()) {
        categories = categories::CONTROLLED;
    }
    const float distance = Component::readProperty<float>("close_distance", 50.0f, json, templateNode);
    distanceSquared = distance * distance;
    delay = Component::readProperty<float>("close_delay", 0.0f, json, templateNode);
    currentDelay = Component::readProperty<float>("close_currentDelay", 0.0f, json, templateNode);
    return true;
}

int32_t Component_StateMachine::LoadState::stateId()
{
    static const int32_t id = idOf("Load");
    return id;
}

int32_t Component_StateMachine::DoNothingState::stateId()
{
    static const int32_t id = idOf("DoNothingState");
    return id;
}

int32_t Component_StateMachine::InvalidState::stateId()
{
    static const int32_t id = idOf("InvalidState");
    return id;
}

// ---------------------------------------------------------------- machine

Component_StateMachine::~Component_StateMachine() = default;

void Component_StateMachine::setState(State* state)
{
    if (current != nullptr) {
        current->exit();
    }
    current = state;
    if (current != nullptr) {
        current->enter();
    }
}

void Component_StateMachine::setStateById(int32_t id)
{
    if (State* state = getState(id); state != nullptr) {
        setState(state);
    }
}

Component_StateMachine::State* Component_StateMachine::getState(int32_t id) const
{
    for (const auto& state : states) {
        if (state->id() == id) {
            return state.get();
        }
    }
    return nullptr;
}

void Component_StateMachine::wait(float seconds, int32_t callbackNumber)
{
    auto* waitState = static_cast<WaitState*>(getState(WaitState::stateId()));
    if (waitState == nullptr) {
        qz::tools::log("[StateMachine] %s waits without a WaitState", typeName().text().c_str());
        return;
    }
    setState(waitState);
    waitState->target = seconds;
    waitState->callbackNumber = callbackNumber;
}

void Component_StateMachine::waitForAnimation(const std::string& animationName, int32_t callbackNumber)
{
    State* idle = getState(DoNothingState::stateId());
    if (idle == nullptr) {
        qz::tools::log("[StateMachine] %s waits for an animation without a DoNothingState", typeName().text().c_str());
        return;
    }
    setState(idle);
    animationEnded = callbackNumber;
    Component_Animation::playOnceOn(owner, animationName);
}

bool Component_StateMachine::handleAnimationEnded(const EntityEvent& event)
{
    if (event.name != entity_events::AnimationEnded || animationEnded == 0) {
        return false;
    }
    const int32_t number = animationEnded;
    animationEnded = 0;
    onStateCallback(number);
    return true;
}

void Component_StateMachine::update(float dt)
{
    if (current != nullptr) {
        current->update(dt);
    }
}

void Component_StateMachine::resumeIn(State* resume)
{
    auto* load = static_cast<LoadState*>(getState(LoadState::stateId()));
    if (load != nullptr) {
        load->next = resume;
        current = load;
    } else {
        current = resume;
    }
}

JSONNode* Component_StateMachine::serialize()
{
    JSONNode* out = Component::serialize();
    const int32_t stateId = current != nullptr ? current->id() : InvalidState::stateId();
    writeProperty(out, "state", stateId, templateNode);
    writeProperty(out, "animationEnded", animationEnded, templateNode);
    for (const auto& state : states) {
        state->serialize(out, templateNode);
    }
    return out;
}

bool Component_StateMachine::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) {
        return false;
    }
    const int32_t stateId = readProperty<int32_t>("state", InvalidState::stateId(), json, templateNode);
    animationEnded = readProperty<int32_t>("animationEnded", 0, json, templateNode);
    State* resume = getState(stateId);
    if (resume == nullptr) {
        if (stateId != InvalidState::stateId()) {
            qz::tools::log("[StateMachine] %s: saved state %d is none of its states; it resumes as invalid",
                           typeName().text().c_str(), stateId);
        }
        resume = getState(InvalidState::stateId());
    }
    resumeIn(resume);
    for (const auto& state : states) {
        state->deserialize(json, templateNode);
    }
    return true;
}

bool Component_StateMachine::copyTo(Copyable* target)
{
    if (!Component::copyTo(target)) {
        qz::tools::log("couldn't copy to StateMachine");
        return false;
    }
    auto* other = dynamic_cast<Component_StateMachine*>(target);
    if (other == nullptr) {
        qz::tools::log("couldn't copy to StateMachine");
        return false;
    }
    other->animationEnded = animationEnded;
    for (const auto& state : states) {
        state->copyTo(other->getState(state->id()));
    }
    State* resume = current != nullptr ? other->getState(current->id()) : nullptr;
    if (getState(LoadState::stateId()) != nullptr) {
        other->resumeIn(resume);
    } else {
        other->current = resume;
    }
    return true;
}
