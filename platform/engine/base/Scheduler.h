#pragma once
// Calls timers and per-frame updates between frames. A target is any pointer (often a Node);
// a target's timers and update can be paused together.

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

using ccSchedulerFunc = std::function<void(float)>;

// Any repeat count at or above this value repeats forever.
constexpr unsigned int CC_REPEAT_FOREVER = UINT_MAX - 1;

class Scheduler : public Ref {
public:
    // Priority of the engine's own updates (the action manager runs before every node update).
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;
    // Tolerance when comparing accumulated time with a timer's interval, so a 1/60 s timer does
    // not skip a frame whose measured length is a hair short.
    static constexpr float TIMER_TOLERANCE = 1e-4f;

    Scheduler();
    ~Scheduler() override;

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Runs one frame: updates by priority, then timers, then functions posted by other threads.
    void update(float dt);

    // Repeating timer; scheduling an existing key of the target again only changes its interval.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    // Per-frame update: lower priority first, equal priorities in registration order.
    void scheduleUpdate(void* target, int priority, bool paused, const ccSchedulerFunc& callback);
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        scheduleUpdate(static_cast<void*>(target), priority, paused, [target](float dt) { target->update(dt); });
    }

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isUpdateScheduled(const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: runs fn on the main thread during the next update.
    void performFunctionInCocosThread(std::function<void()> fn);
    void removeAllFunctionsToBePerformedInCocosThread();
    // Runs the posted functions now (also done by update); the director calls it while paused.
    void runFunctionsFromOtherThreads();

    static std::string keyForSelector(SEL_SCHEDULE selector);

private:
    struct Timer {
        ccSchedulerFunc callback;
        std::string key;
        float interval = 0.0f;
        float delay = 0.0f;
        bool useDelay = false;
        bool forever = true;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        float elapsed = 0.0f;       // time accumulated towards the next call
        float sinceLastCall = 0.0f; // time handed to the callback
        bool removed = false;
    };
    struct TargetTimers {
        void* target = nullptr;
        std::vector<std::unique_ptr<Timer>> timers;
        size_t live = 0; // timers not marked removed
    };
    struct UpdateEntry {
        void* target = nullptr;
        int priority = 0;
        uint64_t order = 0;
        ccSchedulerFunc callback;
        bool removed = false;
    };

    TargetTimers* timersFor(const void* target) const;
    Timer* findTimer(const void* target, const std::string& key) const;
    bool tickTimer(TargetTimers& entry, Timer& timer, float dt); // true when the timer fired its last call
    void purgeRemoved();

    std::vector<std::unique_ptr<TargetTimers>> _targets; // in order of first schedule
    std::unordered_map<const void*, TargetTimers*> _targetIndex;
    bool _removedSomething = false;
    void markRemoved(TargetTimers& entry, Timer& timer);
    void markRemoved(UpdateEntry& entry);
    using UpdateKey = std::pair<int, uint64_t>; // priority, then registration order
    std::map<UpdateKey, UpdateEntry> _updates;
    std::map<UpdateKey, UpdateEntry> _updatesToAdd;         // registered during an update: run from the next
    std::unordered_map<const void*, UpdateKey> _updateKeys; // the live update of each target
    UpdateEntry* findUpdate(const void* target);
    std::unordered_map<const void*, bool> _pausedTargets; // paused flag of every target with a schedule
    bool hasSchedules(const void* target) const;
    void notePaused(const void* target, bool paused);
    uint64_t _nextOrder = 0;
    bool _updating = false;
    float _timeScale = 1.0f;

    std::mutex _functionsMutex;
    std::vector<std::function<void()>> _functionsToPerform;
};

} // namespace cocos2d
