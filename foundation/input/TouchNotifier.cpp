/*
 * Keeps the touch listeners as a sorted vector of raw pointers and walks a snapshot of it for each
 * event. The vector is the only shared state and has no lock, so registration and dispatch belong
 * on one thread.
 */
#include "foundation/input/TouchNotifier.h"

#include <algorithm>

#include "foundation/Log.h"

TouchNotifier* TouchNotifier::getInstance()
{
    static TouchNotifier* instance = new TouchNotifier();
    return instance;
}

void TouchNotifier::registerListener(TouchListener* listener, uint8_t priority)
{
    if (listener == nullptr) return;
    // Must be stored before the sort below, which reads it.
    listener->priority = priority;
    if (isRegistered(listener))
        qz::tools::log("[TouchNotifier::registerListener] attempting to add an already added touch listener");
    else
        listeners.push_back(listener);
    std::stable_sort(listeners.begin(), listeners.end(),
                     [](const TouchListener* a, const TouchListener* b) { return a->priority < b->priority; });
}

void TouchNotifier::unregisterListener(TouchListener* listener)
{
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
}

bool TouchNotifier::isRegistered(const TouchListener* listener) const
{
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

void TouchNotifier::dispatch(const TouchEvent& event)
{
    // Work on a copy so that listeners can change the list while they are called.
    const std::vector<TouchListener*> snapshot = listeners;
    bool consumed = false;
    for (TouchListener* listener : snapshot) {
        // Checks the live list by address before touching the pointer, since an earlier listener
        // may have unregistered and deleted this one.
        if (!isRegistered(listener)) continue;
        if (!consumed) {
            if (listener->onTouchEvent(event)) consumed = true;
        } else if (event.getType() != TouchEvent::Scroll) {
            // With three listeners where the second consumes a Began, the first has seen Began and
            // the third gets Cancelled; its answer no longer matters.
            TouchEvent cancelled(event);
            cancelled.type = TouchEvent::Cancelled;
            listener->onTouchEvent(cancelled);
        }
    }
}
