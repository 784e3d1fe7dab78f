#pragma once

#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/Any.h"

namespace qz::tools {

class GlobalListener;

// The application-wide bus of named events. Posted events wait in a queue and are
// delivered together by dispatchPendingEvents (once per game tick); sendEvent delivers
// at once. Everything except postEventFromAnyThread belongs to the main thread.
class GlobalNotifier {
public:
    static GlobalNotifier& getInstance();

    virtual ~GlobalNotifier();

    void addListener(GlobalListener* listener, const std::string& name);
    void removeListener(GlobalListener* listener, const std::string& name);
    void removeListenerFromAllEvents(GlobalListener* listener);

    void postEvent(const std::string& name, const Any& data = Any());
    void postEvent(std::string&& name, const Any& data = Any());

    // Safe from any thread: the event joins the ordinary queue at the next dispatch.
    void postEventFromAnyThread(const std::string& name, const Any& data = Any());

    void sendEvent(const std::string& name, const Any& data = Any());

    void dispatchPendingEvents();

    // Number of events waiting for the next dispatch (the main-thread queue only).
    std::size_t pendingCount() const { return m_pending.size(); }

    // A notifier of its own (tests); the game uses getInstance().
    GlobalNotifier();
    GlobalNotifier(const GlobalNotifier&) = delete;
    GlobalNotifier& operator=(const GlobalNotifier&) = delete;

private:
    struct Inbox;
    using ListenerSet = std::unordered_set<GlobalListener*>;

    void deliver(const std::string& name, const Any& data);
    void checkMainThread() const;

    std::unordered_map<std::string, ListenerSet> m_listeners;
    std::vector<std::pair<std::string, Any>> m_pending;
    std::unique_ptr<Inbox> m_inbox;
    std::thread::id m_mainThread;
};

// Base of every object that hears named events. It leaves every event it subscribed to
// when it is destroyed, so later deliveries never reach it.
class GlobalListener {
public:
    GlobalListener() = default;
    // The notifier the listener subscribes to; the application-wide one unless a test
    // gives its own.
    explicit GlobalListener(GlobalNotifier& notifier) : m_notifier(&notifier) {}
    GlobalListener(const GlobalListener&) = delete;
    GlobalListener& operator=(const GlobalListener&) = delete;
    virtual ~GlobalListener();

    virtual void onEvent(const std::string& name, const Any& data) = 0;

protected:
    GlobalNotifier& notifier() const { return m_notifier != nullptr ? *m_notifier : GlobalNotifier::getInstance(); }

private:
    GlobalNotifier* m_notifier = nullptr;
};

} // namespace qz::tools
