/*
 * Drives an entity's behaviour through one current state picked from the set the machine holds.
 * update hands the time to that state; timed waits and finished animations report back through
 * onStateCallback with the number given when the wait began, and a proximity state calls its own
 * function with the entity it found. setState is the switch for normal play and runs exit and
 * enter. Loading and copying set the current state directly through resumeIn or an assignment,
 * without those calls.
 */
#include "entities/Component_StateMachine.h"

#include <cmath>

#include "entities/Component_Animation.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GridWalkers.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

using qz::tools::JSONNode;

namespace {

// State ids are hashes of these texts and are what the save stores, so changing a text makes older
// saves name an unknown state.
int32_t idOf(const char* name)
{
    return static_cast<int32_t>(StringHash(name).hash());
}

// The step through int32_t matters, because converting a negative float straight to an unsigned
// type is undefined in C++. A centre at -0.4 floors to -1 and becomes 4294967295.
CellCoord centreCellOf(const Entity& entity)
{
    // Off-board centres wrap like the grid's own coordinates and read as its outside.
    return CellCoord{static_cast<uint32_t>(static_cast<int32_t>(std::floor(entity.getCenterX()))),
                     static_cast<uint32_t>(static_cast<int32_t>(std::floor(entity.getCenterY())))};
}

// No "Solid" cell on the line from one cell up to (not including) the other.
bool inSight(const ParticleGrid& grid, const CellCoord& from, const CellCoord& to)
{
    // Cells without a particle, or with one that has no descriptor, do not block the view. The
    // target's own cell is not tested, so an entity whose centre lies in a solid cell can still be
    // seen.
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

// Condition for the field table: a wait that is not running has nothing worth saving.
bool isCurrentState(const Component_StateMachine::WaitState& state)
{
    return state.isCurrent();
}

bool hasDelay(const Component_StateMachine::CheckCloseState& state)
{
    return state.delay > 0.0f;
}

} // namespace

// ---------------------------------------------------------------- states

bool Component_StateMachine::State::isCurrent() const
{
    // Compares addresses, so it already holds while enter runs and still holds while exit runs,
    // given the order in setState.
    return machine.getCurrentState() == this;
}

// A state without a field table has nothing to copy and reports success; false means that the
// target is no state or that the table's copy failed.
bool Component_StateMachine::State::copyTo(Copyable* target)
{
    auto* other = dynamic_cast<State*>(target);
    if (other == nullptr) return false;
    const FieldTable* table = fieldTable();
    return table == nullptr || table->copy(*this, *other);
}

const FieldTable* Component_StateMachine::State::fieldTable() const
{
    // The default for states without data of their own; copyTo accepts the null.
    return nullptr;
}

int32_t Component_StateMachine::WaitState::stateId()
{
    static const int32_t id = idOf("WaitState");
    return id;
}

void Component_StateMachine::WaitState::update(float dt)
{
    elapsed += dt;
    // Nothing here ends the wait: while the state stays current and its times are unchanged, every
    // further update calls back again. The callback is expected to move the machine on.
    if (target < elapsed) {
        machine.onStateCallback(callbackNumber);
    }
}

const FieldTable* Component_StateMachine::WaitState::fieldTable() const
{
    // Saved while it is the current state.
    static const FieldTable table =
        FieldTable::of<WaitState>(field::saved("w_elapsed", &WaitState::elapsed, 0.0f).onlyWhile(isCurrentState),
                                  field::saved("w_target", &WaitState::target, 0.0f).onlyWhile(isCurrentState),
                                  field::saved("w_callback", &WaitState::callbackNumber, 0).onlyWhile(isCurrentState));
    return &table;
}

Component_StateMachine::CheckCloseState::CheckCloseState(Component_StateMachine& owner,
                                                         std::function<void(Entity*)> found)
    : State(owner), onFound(std::move(found))
{
}

int32_t Component_StateMachine::CheckCloseState::stateId()
{
    // The text differs from the class name, and it is the text that fixes the id.
    static const int32_t id = idOf("Close");
    return id;
}

// Returns the first match in the order of the visible cells, which need not be the nearest. The
// cheap tests on category and distance come before the walk along the line of sight.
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
            // Compares squares to avoid a root. The limit itself is outside: with a distance of 3,
            // kept as 9, an entity exactly 3 away is passed over.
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
    // A search needs more than the delay to have passed; with a delay of 0, any positive dt is
    // enough.
    if (currentDelay <= delay) {
        return;
    }
    if (Entity* found = findClose(); found != nullptr && onFound) {
        onFound(found);
    }
    // Keeps the remainder so that the rhythm does not drift: with a delay of 0.5, a count of 0.52
    // leaves 0.02. This happens whether or not anything was found.
    currentDelay -= delay;
}

const FieldTable* Component_StateMachine::CheckCloseState::fieldTable() const
{
    using C = CheckCloseState;
    // The categories are read (no categories: the controlled entity), never written; the
    // distance is saved as a distance and kept squared; the delay only while there is one.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("close_categories", &C::categories, CategoryMask()).notWritten().afterRead([](C& close) {
            // An empty mask would match no entity, so it is replaced once the key has been read.
            if (close.categories == CategoryMask()) close.categories = categories::CONTROLLED;
        }),
        field::savedVia<C, float>(
            "close_distance", [](const C& close) { return std::sqrt(close.distanceSquared); },
            [](C& close, const float& distance) { close.distanceSquared = distance * distance; }, 50.0f)
            .notCopied(),
        field::copied(&C::distanceSquared), field::saved("close_delay", &C::delay, 0.0f).writtenWhen(hasDelay),
        field::saved("close_currentDelay", &C::currentDelay, 0.0f).writtenWhen(hasDelay));
    return &table;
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

// The new state is current before its enter runs, so enter may ask isCurrent. Passing the state
// that is already current restarts it through exit and enter, and null leaves the machine idle.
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
    // An id the machine does not hold leaves the current state running, without an exit call.
    if (State* state = getState(id); state != nullptr) {
        setState(state);
    }
}

// The pointer stays owned by the machine's list. Should two states share an id, the first one
// added is found.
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
    // The target and callback are written after the switch, so these values stand whatever enter
    // does. Calling wait during a running wait restarts the state and replaces both.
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
    // Stored before the animation starts, so an end event raised while starting it already finds
    // its number. Zero means that no wait is pending, so a callback number of 0 would not be
    // reported.
    animationEnded = callbackNumber;
    Component_Animation::playOnceOn(owner, animationName);
}

bool Component_StateMachine::handleAnimationEnded(const EntityEvent& event)
{
    if (event.name != entity_events::AnimationEnded || animationEnded == 0) {
        return false;
    }
    const int32_t number = animationEnded;
    // Cleared before the callback, because the callback may start another animation wait, and
    // clearing afterwards would wipe out its number. An end event with no wait pending is left
    // unhandled.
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

// Puts a state in place without exit or enter, as loading must not set off a normal switch. With a
// LoadState the machine goes there first and the real state waits in next; without one it becomes
// current at once.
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

const FieldTable* Component_StateMachine::fieldTable() const
{
    using M = Component_StateMachine;
    // The current state by id (an id of none of the states resumes as invalid), then every
    // state's own keys; a copy resumes in the source's state.
    static const FieldTable table = FieldTable::of<M>(
        field::savedVia<M, int32_t>(
            "state",
            [](const M& machine) {
                return machine.current != nullptr ? machine.current->id() : InvalidState::stateId();
            },
            [](M& machine, const int32_t& stateId) {
                // A null result here means that the saved id is unknown or is the invalid one
                // itself; just the first case is logged. If the machine has no InvalidState
                // either, it resumes with null.
                State* resume = machine.getState(stateId);
                if (resume == nullptr) {
                    if (stateId != InvalidState::stateId()) {
                        qz::tools::log("[StateMachine] %s: saved state %d is none of its states; it resumes as invalid",
                                       machine.typeName().text().c_str(), stateId);
                    }
                    resume = machine.getState(InvalidState::stateId());
                }
                machine.resumeIn(resume);
            },
            InvalidState::stateId())
            .notCopied(),
        field::saved("animationEnded", &M::animationEnded, 0), field::parts(&M::states),
        field::copiedBy<M>([](const M& from, M& to) {
            // States are paired by id, not by position, and a source state with no counterpart in
            // the target is skipped, since copyTo refuses null.
            for (const auto& state : from.states) state->copyTo(to.getState(state->id()));
            // The source's pointer cannot be taken over, as it leads into the source's own list;
            // its id is looked up among the target's states instead.
            State* resume = from.current != nullptr ? to.getState(from.current->id()) : nullptr;
            if (from.getState(LoadState::stateId()) != nullptr) {
                to.resumeIn(resume);
            } else {
                to.current = resume;
            }
        }));
    return &table;
}
