/*
 * Keeps the time of day as a fraction, timeAcc. The running clock advances that fraction and
 * derives the hour from it, while setting an hour works the other way round. Both paths then
 * derive the day state and announce it only when it differs from the one before. Saving writes
 * each field by itself, and loading takes the fields as saved, then replaces those the arithmetic
 * cannot use.
 */
#include "world/GameClock.h"

#include <cmath>
#include <utility>

#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/NumberConversion.h"

using qz::tools::JSONNode;

namespace {

// A missing member and one that is not a number both read as 0, so the checks in deserialize()
// catch them together. The node must not be null.
double numberOr0(const JSONNode* node, const char* key)
{
    const JSONNode* member = node->get(key);
    return member != nullptr && member->isNumber() ? member->as_double() : 0.0;
}

} // namespace

GameClock::GameClock(uint32_t hoursValue, uint32_t statesValue, float timeScaleValue)
    : hours(hoursValue), states(statesValue), timeScale(timeScaleValue),
      stateLength(1.0f / static_cast<float>(statesValue))
{
}

// With 4 states the length is 0.25, so a fraction of 0.6 gives 2.4 and state 2.
uint32_t GameClock::stateOf(float acc) const
{
    return truncToUnsigned(static_cast<double>(acc / stateLength));
}

// In a day of 24 hours and 4 states, hour 6 gives the fraction 0.25 and state 1. Hour 30 is kept
// as 30 with 1.25, until the next running update() folds that to 0.25.
void GameClock::setHour(uint32_t h)
{
    const uint32_t previous = state;
    hour = h;
    timeAcc = static_cast<float>(h) / static_cast<float>(hours);
    state = stateOf(timeAcc);
    if (state != previous) {
        notifyStateChange(previous, state);
    }
}

void GameClock::update(float dt)
{
    if (isPaused) {
        return;
    }
    const float sum = timeScale * dt + timeAcc;
    double wrapped = std::fmod(static_cast<double>(sum), 1.0);
    // An infinite or NaN sum comes out of fmod as NaN and restarts the day. Without this, NaN
    // would stay in timeAcc for good.
    if (!std::isfinite(wrapped)) {
        wrapped = 0.0;
    } else if (wrapped < 0.0) {
        // Time never runs backwards for long: a negative step wraps into the day.
        wrapped += 1.0;
    }
    timeAcc = static_cast<float>(wrapped);
    // A value just below 1, such as a tiny negative step plus 1, can round up to 1.0f in the cast.
    // The hour would then equal hours, one past the last.
    if (timeAcc >= 1.0f) {
        timeAcc = 0.0f;
    }
    hour = truncToUnsigned(static_cast<double>(static_cast<float>(hours) * timeAcc));
    const uint32_t previous = state;
    state = stateOf(timeAcc);
    if (state != previous) {
        notifyStateChange(previous, state);
    }
}

void GameClock::notifyStateChange(uint32_t previous, uint32_t next)
{
    qz::tools::GlobalNotifier::getInstance().postEvent(STATE_CHANGE_EVENT,
                                                       qz::tools::Any(StateChange{previous, next, this}));
}

JSONNode* GameClock::serialize()
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("hours", JSONNode::newNumber(hours));
    node->addNodeToObject("states", JSONNode::newNumber(states));
    node->addNodeToObject("timeScale", JSONNode::newNumber(timeScale));
    node->addNodeToObject("stateLength", JSONNode::newNumber(stateLength));
    node->addNodeToObject("timeAcc", JSONNode::newNumber(timeAcc));
    node->addNodeToObject("hour", JSONNode::newNumber(hour));
    node->addNodeToObject("state", JSONNode::newNumber(state));
    node->addNodeToObject("isPaused", JSONNode::newNumber(isPaused ? 1 : 0));
    return node;
}

bool GameClock::deserialize(const JSONNode* node)
{
    // These resets come before the node is looked at, so without an object the day restarts while
    // hours, states and timeScale keep their values.
    hour = 0;
    stateLength = 1.0f / static_cast<float>(states);
    timeAcc = 0.0f;
    state = 0;
    isPaused = false;
    if (node == nullptr || !node->isObject()) {
        return true;
    }
    hours = truncToUnsigned(numberOr0(node, "hours"));
    states = truncToUnsigned(numberOr0(node, "states"));
    timeScale = static_cast<float>(numberOr0(node, "timeScale"));
    stateLength = static_cast<float>(numberOr0(node, "stateLength"));
    timeAcc = static_cast<float>(numberOr0(node, "timeAcc"));
    // Neither value is checked against timeAcc. If they disagree, the next running update()
    // derives both again and posts a change of state.
    hour = truncToUnsigned(numberOr0(node, "hour"));
    state = truncToUnsigned(numberOr0(node, "state"));
    isPaused = numberOr0(node, "isPaused") != 0.0;

    // A world file may come from anywhere: keep the arithmetic of the update defined.
    if (hours == 0) {
        qz::tools::log("[GameClock::deserialize] no hours in a day, using 24");
        hours = 24;
    }
    // This has to precede the check of stateLength, which divides by states.
    if (states == 0) {
        qz::tools::log("[GameClock::deserialize] no day states, using 4");
        states = 4;
    }
    if (!std::isfinite(stateLength) || !(stateLength > 0.0f)) {
        qz::tools::log("[GameClock::deserialize] invalid state length, using 1/%u", states);
        stateLength = 1.0f / static_cast<float>(states);
    }
    if (!std::isfinite(timeScale)) {
        qz::tools::log("[GameClock::deserialize] invalid time scale, using 0");
        timeScale = 0.0f;
    }
    if (!std::isfinite(timeAcc) || timeAcc < 0.0f || timeAcc >= 1.0f) {
        qz::tools::log("[GameClock::deserialize] time of day out of range, using 0");
        timeAcc = 0.0f;
    }
    return true;
}
