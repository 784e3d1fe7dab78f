#include "foundation/GlobalNotifier.h"

#include <cassert>

#include <concurrentqueue/concurrentqueue.h>

namespace qz::tools {

struct GlobalNotifier::Inbox {
    moodycamel::ConcurrentQueue<std::pair<std::string, Any>> queue;
};

GlobalNotifier& GlobalNotifier::getInstance()
{
    // Created on first use and never destroyed: listeners may leave during static
    // destruction at process exit.
    static GlobalNotifier* instance = new GlobalNotifier();
    return *instance;
}

GlobalNotifier::GlobalNotifier() : m_inbox(std::make_unique<Inbox>()), m_mainThread(std::this_thread::get_id()) {}

GlobalNotifier::~GlobalNotifier() = default;

void GlobalNotifier::checkMainThread() const
{
    assert(std::this_thread::get_id() == m_mainThread &&
           "the event bus belongs to the main thread; use postEventFromAnyThread");
}

void GlobalNotifier::addListener(GlobalListener* listener, const std::string& name)
{
    if (listener == nullptr) {
        return;
    }
    m_listeners[name].insert(listener);
}

void GlobalNotifier::removeListener(GlobalListener* listener, const std::string& name)
{
    if (listener == nullptr) {
        return;
    }
    auto it = m_listeners.find(name);
    if (it != m_listeners.end()) {
        it->second.erase(listener);
    }
}

void GlobalNotifier::removeListenerFromAllEvents(GlobalListener* listener)
{
    if (listener == nullptr) {
        return;
    }
    for (auto& entry : m_listeners) {
        entry.second.erase(listener);
    }
}

void GlobalNotifier::postEvent(const std::string& name, const Any& data)
{
    checkMainThread();
    m_pending.emplace_back(name, data);
}

void GlobalNotifier::postEvent(std::string&& name, const Any& data)
{
    checkMainThread();
    m_pending.emplace_back(std::move(name), data);
}

void GlobalNotifier::postEventFromAnyThread(const std::string& name, const Any& data)
{
    m_inbox->queue.enqueue(std::make_pair(name, data));
}

void GlobalNotifier::sendEvent(const std::string& name, const Any& data)
{
    checkMainThread();
    deliver(name, data);
}

void GlobalNotifier::deliver(const std::string& name, const Any& data)
{
    auto it = m_listeners.find(name);
    if (it == m_listeners.end() || it->second.empty()) {
        return;
    }
    // Listeners subscribing during this delivery wait for the next event. Each listener
    // of the copy is checked again before its call: one that left (or was destroyed)
    // meanwhile is not called.
    const std::vector<GlobalListener*> snapshot(it->second.begin(), it->second.end());
    for (GlobalListener* listener : snapshot) {
        auto current = m_listeners.find(name);
        if (current == m_listeners.end() || current->second.count(listener) == 0) {
            continue;
        }
        listener->onEvent(name, data);
    }
}

void GlobalNotifier::dispatchPendingEvents()
{
    checkMainThread();
    std::pair<std::string, Any> incoming;
    while (m_inbox->queue.try_dequeue(incoming)) {
        m_pending.push_back(std::move(incoming));
    }
    // Events posted by the handlers below wait for the next dispatch.
    std::vector<std::pair<std::string, Any>> events;
    events.swap(m_pending);
    for (const auto& event : events) {
        deliver(event.first, event.second);
    }
}

GlobalListener::~GlobalListener()
{
    notifier().removeListenerFromAllEvents(this);
}

} // namespace qz::tools
