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
    for (const auto& timer : entry->timers)
        if (!timer->removed && timer->key == key) return timer.get();
    return nullptr;
}

bool Scheduler::hasSchedules(const void* target) const
{
    if (TargetTimers* entry = timersFor(target)) {
        for (const auto& timer : entry->timers)
            if (!timer->removed) return true;
    }
    return isUpdateScheduled(target);
}

void Scheduler::notePaused(const void* target, bool paused)
{
    // The paused flag passed with the first schedule of a target holds for all of its schedules.
    if (!hasSchedules(target)) _pausedTargets[target] = paused;
    else _pausedTargets.emplace(target, paused);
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
    if (Timer* existing = findTimer(target, key)) {
        existing->interval = interval;
        return;
    }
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
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    if (!selector || !target) return;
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
    if (isUpdateScheduled(target)) {
        // Already updated every frame: only the priority may change, as a new registration.
        for (auto* list : {&_updates, &_updatesToAdd})
            for (auto& e : *list)
                if (e.target == target && !e.removed && e.priority != priority) { e.removed = true; _removedSomething = true; }
        if (isUpdateScheduled(target)) return;
    }
    notePaused(target, paused);
    UpdateEntry entry;
    entry.target = target;
    entry.priority = priority;
    entry.order = _nextOrder++;
    entry.callback = callback;
    if (_updating) {
        _updatesToAdd.push_back(std::move(entry));
        return;
    }
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority < b.priority || (a.priority == b.priority && a.order < b.order);
    });
    _updates.insert(pos, std::move(entry));
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (Timer* timer = findTimer(target, key)) { timer->removed = true; _removedSomething = true; }
    if (!_updating) purgeRemoved();
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) { unschedule(keyForSelector(selector), target); }

void Scheduler::unscheduleUpdate(void* target)
{
    for (auto* list : {&_updates, &_updatesToAdd})
        for (auto& e : *list)
            if (e.target == target) { e.removed = true; _removedSomething = true; }
    if (!_updating) purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (TargetTimers* entry = timersFor(target))
        for (auto& timer : entry->timers) { timer->removed = true; _removedSomething = true; }
    unscheduleUpdate(target);
    _pausedTargets.erase(target);
}

void Scheduler::unscheduleAll()
{
    for (auto& entry : _targets)
        for (auto& timer : entry->timers) { timer->removed = true; _removedSomething = true; }
    for (auto* list : {&_updates, &_updatesToAdd})
        for (auto& e : *list)
            if (e.priority != PRIORITY_SYSTEM) { e.removed = true; _removedSomething = true; }
    if (!_updating) purgeRemoved();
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
    for (const auto* list : {&_updates, &_updatesToAdd})
        for (const auto& e : *list)
            if (e.target == target && !e.removed) return true;
    return false;
}

void Scheduler::pauseTarget(void* target)
{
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
        functions.swap(_functionsToPerform);
    }
    for (auto& fn : functions) fn();
}

bool Scheduler::tickTimer(Timer& timer, float dt)
{
    timer.elapsed += dt;
    timer.sinceLastCall += dt;
    if (timer.useDelay) {
        if (timer.elapsed + TIMER_TOLERANCE < timer.delay) return false;
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
    } else {
        if (timer.elapsed + TIMER_TOLERANCE < timer.interval) return false;
        // Keep the remainder so the average rate matches the interval, but never bank more than
        // one interval: a long frame gives one call, not a burst of catch-up calls.
        timer.elapsed -= timer.interval;
        if (timer.elapsed >= timer.interval) timer.elapsed = 0.0f;
    }
    if (timer.elapsed < 0.0f) timer.elapsed = 0.0f;
    float passed = timer.sinceLastCall;
    timer.sinceLastCall = 0.0f;
    ++timer.timesExecuted;
    bool last = !timer.forever && timer.timesExecuted > timer.repeat;
    if (last) { timer.removed = true; _removedSomething = true; } // before the call, so the callback may schedule the key again
    auto callback = timer.callback; // the callback may unschedule (and so destroy) its own timer
    callback(passed);
    return last;
}

void Scheduler::update(float dt)
{
    dt *= _timeScale;
    _updating = true;

    // 1. Per-frame updates, by priority (the action manager runs first, at system priority).
    for (size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry& e = _updates[i];
        if (e.removed || isTargetPaused(e.target)) continue;
        auto callback = e.callback;
        callback(dt);
    }

    // 2. Timers, at most one call each per frame. Timers added during this loop start next frame.
    size_t targetCount = _targets.size();
    for (size_t t = 0; t < targetCount; ++t) {
        TargetTimers* entry = _targets[t].get();
        size_t timerCount = entry->timers.size();
        for (size_t i = 0; i < timerCount; ++i) {
            if (isTargetPaused(entry->target)) break;
            Timer* timer = entry->timers[i].get();
            if (timer->removed) continue;
            tickTimer(*timer, dt);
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
    for (const auto& e : _targets)
        if (e->timers.empty()) _targetIndex.erase(e->target);
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(), [](const auto& e) { return e->timers.empty(); }),
                   _targets.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const UpdateEntry& e) { return e.removed; }),
                   _updates.end());
    for (auto& e : _updatesToAdd) {
        if (e.removed) continue;
        auto pos = std::upper_bound(_updates.begin(), _updates.end(), e, [](const UpdateEntry& a, const UpdateEntry& b) {
            return a.priority < b.priority || (a.priority == b.priority && a.order < b.order);
        });
        _updates.insert(pos, std::move(e));
    }
    _updatesToAdd.clear();
    // Forget the paused flag of targets with nothing scheduled any more.
    for (auto it = _pausedTargets.begin(); it != _pausedTargets.end();) {
        if (!hasSchedules(it->first)) it = _pausedTargets.erase(it);
        else ++it;
    }
}

} // namespace cocos2d
