/*
 * Subscribes to a fixed list of names on the shared notifier and stores events in the order they
 * arrive.
 */
#include "EventRecorder.h"

namespace testsupport {

EventRecorder::EventRecorder(std::vector<std::string> eventNames) : names(std::move(eventNames))
{
    // Must come before the listeners are added, or leftovers would be recorded as this test's own.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    for (const std::string& name : names) {
        notifier().addListener(this, name);
    }
}

EventRecorder::~EventRecorder()
{
    // The notifier outlives this object and would otherwise keep a listener that is gone.
    notifier().removeListenerFromAllEvents(this);
}

void EventRecorder::onEvent(const std::string& name, const qz::tools::Any& data)
{
    events.push_back(Received{name, data});
}

void EventRecorder::dispatch()
{
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
}

int EventRecorder::count(const std::string& name) const
{
    int n = 0;
    for (const Received& e : events) {
        if (e.name == name) {
            ++n;
        }
    }
    return n;
}

} // namespace testsupport
