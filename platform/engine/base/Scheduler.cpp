/*
 * Calls scheduled work once per frame from update(): per-frame updates by priority, then interval
 * timers grouped by target, then functions posted by other threads. Unscheduling only marks an
 * entry, and purgeRemoved() erases it at the end of update(), so callbacks can change schedules
 * while the loops run. Two indexes find timers and updates by target, and a single paused flag per
 * target covers both kinds. Only the list of posted functions is locked, so all other calls belong
 * on the thread that runs update().
 */
#include "base/Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cocos2d {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

std::string Scheduler::keyForSelector(SEL_SCHEDULE selector)
{
    // Member function pointers have no portable printable form: key them by their bytes.
    unsigned char bytes[sizeof(SEL_SCHEDULE)];
    std::memcpy(bytes, &selector, sizeof(bytes));
    std::string key = "selector:";
    // Two hex digits and the terminator. The fixed width keeps keys distinct: byte 0x0a is written
    // as "0a", not "a".
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof(hex), "%02x", b);
        key += hex;
    }
    return key;
}

Scheduler::TargetTimers* Scheduler::timersFor(const void* target) const
{
    auto it = _targetIndex.find(target);
    return it == _targetIndex.end() ? nullptr : it->second;
}

Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key) const
{
    TargetTimers* entry = timersFor(target);
    if (!entry) return nullptr;
    // Skips marked timers, so a key unscheduled and scheduled again within one frame finds its new
    // timer, not the old one awaiting the purge.
    for (const auto& timer : entry->timers)
        if (!timer->removed && timer->key == key) return timer.get();
    return nullptr;
}

void Scheduler::markRemoved(TargetTimers& entry, Timer& timer)
{
    if (timer.removed) return;
    timer.removed = true;
    // live counts unmarked timers only, whereas timers.size() includes marked ones until the
    // purge. The early return above keeps a timer from being subtracted twice.
    --entry.live;
    _removedSomething = true;
}

void Scheduler::markRemoved(UpdateEntry& entry)
{
    if (entry.removed) return;
    entry.removed = true;
    auto it = _updateKeys.find(entry.target);
    // Drops the index only if it still refers to this entry; a newer registration of the same
    // target has another order and must stay findable.
    if (it != _updateKeys.end() && it->second == UpdateKey(entry.priority, entry.order)) _updateKeys.erase(it);
    _removedSomething = true;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(const void* target)
{
    auto key = _updateKeys.find(target);
    if (key == _updateKeys.end()) return nullptr;
    // An update registered during update() waits in _updatesToAdd, so both maps have to be
    // searched.
    for (auto* map : {&_updates, &_updatesToAdd}) {
        auto it = map->find(key->second);
        if (it != map->end()) return &it->second;
    }
    return nullptr;
}

bool Scheduler::hasSchedules(const void* target) const
{
    if (TargetTimers* entry = timersFor(target))
        if (entry->live > 0) return true;
    return isUpdateScheduled(target);
}

void Scheduler::notePaused(const void* target, bool paused)
{
    // The paused flag passed with the first schedule of a target holds for all of its schedules.
    if (!hasSchedules(target))
        _pausedTargets[target] = paused;
    else
        _pausedTargets.emplace(target, paused);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    if (!target || key.empty() || !callback) {
        log("Scheduler::schedule: a timer needs a target, a key and a callback");
        return;
    }
    // A key already in use only gets the new interval: callback, repeat count, delay and elapsed
    // time stay as they were.
    if (Timer* existing = findTimer(target, key)) {
        existing->interval = interval;
        return;
    }
    // Has to come before the timer is added: afterwards hasSchedules() would be true, and a stale
    // paused flag would win over the one passed in.
    notePaused(target, paused);
    TargetTimers* entry = timersFor(target);
    if (!entry) {
        _targets.push_back(std::make_unique<TargetTimers>());
        entry = _targets.back().get();
        entry->target = target;
        _targetIndex[target] = entry;
    }
    auto timer = std::make_unique<Timer>();
    timer->callback = callback;
    timer->key = key;
    timer->interval = interval;
    timer->delay = delay;
    timer->useDelay = delay > 0.0f;
    timer->repeat = repeat;
    timer->forever = repeat >= CC_REPEAT_FOREVER;
    entry->timers.push_back(std::move(timer));
    ++entry->live;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    if (!selector || !target) return;
    // The target is captured as a raw pointer and not retained, so it must be unscheduled before
    // it is destroyed.
    schedule([target, selector](float dt) { (target->*selector)(dt); }, target, interval, repeat, delay, paused,
             keyForSelector(selector));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const ccSchedulerFunc& callback)
{
    if (!target || !callback) return;
    if (UpdateEntry* existing = findUpdate(target)) {
        // Already updated every frame: only a new priority makes a new registration.
        if (existing->priority == priority) return;
        // If this was the target's only schedule, hasSchedules() is now false and notePaused()
        // below takes over the new paused flag.
        markRemoved(*existing);
    }
    notePaused(target, paused);
    UpdateEntry entry;
    entry.target = target;
    entry.priority = priority;
    // A fresh order gives each registration its own key, so a replaced entry and its successor can
    // share the map until the purge.
    entry.order = _nextOrder++;
    entry.callback = callback;
    UpdateKey key(priority, entry.order);
    _updateKeys[target] = key;
    (_updating ? _updatesToAdd : _updates).emplace(key, std::move(entry));
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (Timer* timer = findTimer(target, key)) markRemoved(*timersFor(target), *timer);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    unschedule(keyForSelector(selector), target);
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (UpdateEntry* entry = findUpdate(target)) markRemoved(*entry);
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (TargetTimers* entry = timersFor(target))
        for (auto& timer : entry->timers) markRemoved(*entry, *timer);
    unscheduleUpdate(target);
    // Forgets the pause as well, so the next schedule for this target starts with the flag it
    // passes.
    _pausedTargets.erase(target);
}

void Scheduler::unscheduleAll()
{
    for (auto& entry : _targets)
        for (auto& timer : entry->timers) markRemoved(*entry, *timer);
    // Updates at PRIORITY_SYSTEM are spared, which keeps the action manager running.
    for (auto* map : {&_updates, &_updatesToAdd})
        for (auto& [key, e] : *map)
            if (e.priority != PRIORITY_SYSTEM) markRemoved(e);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    return findTimer(target, key) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const
{
    return isScheduled(keyForSelector(selector), target);
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    return _updateKeys.count(target) != 0;
}

void Scheduler::pauseTarget(void* target)
{
    // Pausing a target with nothing scheduled has no effect and is not remembered; the paused
    // argument of its first schedule decides.
    if (hasSchedules(target)) _pausedTargets[target] = true;
}

void Scheduler::resumeTarget(void* target)
{
    auto it = _pausedTargets.find(target);
    if (it != _pausedTargets.end()) it->second = false;
}

bool Scheduler::isTargetPaused(void* target) const
{
    auto it = _pausedTargets.find(target);
    return it != _pausedTargets.end() && it->second;
}

void Scheduler::performFunctionInCocosThread(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functionsToPerform.push_back(std::move(fn));
}

void Scheduler::removeAllFunctionsToBePerformedInCocosThread()
{
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functionsToPerform.clear();
}

void Scheduler::runFunctionsFromOtherThreads()
{
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_functionsMutex);
        // Swapped out so that the functions run without the lock: one that posts another function
        // does not deadlock, and the new one waits for the next frame.
        functions.swap(_functionsToPerform);
    }
    for (auto& fn : functions) fn();
}

bool Scheduler::tickTimer(TargetTimers& entry, Timer& timer, float dt)
{
    timer.elapsed += dt;
    timer.sinceLastCall += dt;
    if (timer.useDelay) {
        // The first call comes when the delay is over, without waiting for an interval on top;
        // time beyond the delay counts towards the next call.
        if (timer.elapsed + TIMER_TOLERANCE < timer.delay) return false;
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
    } else {
        if (timer.elapsed + TIMER_TOLERANCE < timer.interval) return false;
        // Keep the remainder so the average rate matches the interval, but never bank more than
        // one interval: a long frame gives one call, not a burst of catch-up calls.
        timer.elapsed -= timer.interval;
        // With an interval of 0.5, an elapsed time of 0.6 leaves 0.1 for the next round, while 1.6
        // leaves 1.1, which is dropped to 0. An interval of 0 also ends at 0 and fires every
        // frame.
        if (timer.elapsed >= timer.interval) timer.elapsed = 0.0f;
    }
    // The tolerance can fire a timer slightly early, which makes the remainder negative.
    if (timer.elapsed < 0.0f) timer.elapsed = 0.0f;
    // The callback gets the time really passed since its last call, not the interval; for the
    // first call this includes the delay.
    float passed = timer.sinceLastCall;
    timer.sinceLastCall = 0.0f;
    ++timer.timesExecuted;
    // repeat counts the calls after the first: with repeat 2, the third call is the last, since 3
    // > 2.
    bool last = !timer.forever && timer.timesExecuted > timer.repeat;
    if (last) markRemoved(entry, timer); // before the call, so the callback may schedule the key again
    auto callback = timer.callback;      // the callback may unschedule (and so destroy) its own timer
    callback(passed);
    return last;
}

void Scheduler::update(float dt)
{
    // The scale applies to updates and timers alike. With a scale of 0, per-frame updates are
    // still called, with dt 0.
    dt *= _timeScale;
    _updating = true;

    // 1. Per-frame updates, by priority (the action manager runs first, at system priority).
    // Entries are only marked during the loop, never erased, so the iterators stay valid.
    for (auto& [key, e] : _updates) {
        if (e.removed || isTargetPaused(e.target)) continue;
        auto callback = e.callback;
        callback(dt);
    }

    // 2. Timers, at most one call each per frame. Timers added during this loop start next frame.
    size_t targetCount = _targets.size();
    for (size_t t = 0; t < targetCount; ++t) {
        // Callbacks may grow these vectors and move the unique_ptrs, but the objects they own stay
        // in place, so these raw pointers hold until the purge.
        TargetTimers* entry = _targets[t].get();
        size_t timerCount = entry->timers.size();
        for (size_t i = 0; i < timerCount; ++i) {
            // Tested before each timer, so a callback that pauses its own target also stops that
            // target's remaining timers in this frame.
            if (isTargetPaused(entry->target)) break;
            Timer* timer = entry->timers[i].get();
            if (timer->removed) continue;
            tickTimer(*entry, *timer, dt);
        }
    }

    // 3. Functions posted from other threads.
    runFunctionsFromOtherThreads();

    _updating = false;
    purgeRemoved();
}

void Scheduler::purgeRemoved()
{
    if (!_removedSomething && _updatesToAdd.empty()) return;
    _removedSomething = false;
    for (auto& entry : _targets) {
        auto& timers = entry->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
                     timers.end());
    }
    // Must precede the erase below, which frees the entries that _targetIndex points to.
    for (const auto& e : _targets)
        if (e->timers.empty()) _targetIndex.erase(e->target);
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(), [](const auto& e) { return e->timers.empty(); }),
                   _targets.end());
    std::erase_if(_updates, [](const auto& item) { return item.second.removed; });
    // Updates added during the frame join here and first run in the next one; those already
    // cancelled are dropped.
    for (auto& [key, e] : _updatesToAdd)
        if (!e.removed) _updates.emplace(key, std::move(e));
    _updatesToAdd.clear();
    // Forget the paused flag of targets with nothing scheduled any more.
    for (auto it = _pausedTargets.begin(); it != _pausedTargets.end();) {
        if (!hasSchedules(it->first))
            it = _pausedTargets.erase(it);
        else
            ++it;
    }
}

} // namespace cocos2d
