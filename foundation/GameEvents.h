#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/StringHash.h"

// The outbox of game events: names such as "open_" or "selected_" followed by a layout or
// tool name, "exploded_Gas" or "world_saved" that the board, the elements and the screens
// announce. The story manager (its wait lists) and the mission tracker subscribe; whoever
// posts does not know who listens. A post reaches every subscriber at once, in the order
// they subscribed. Main thread only.
class GameEventOutbox {
public:
    using Receiver = std::function<void(const StringHash&)>;

    static GameEventOutbox& getInstance();

    // Hands the event to every subscriber. A receiver may subscribe or leave while it runs:
    // the post goes to the subscribers there were when it started.
    void post(const StringHash& name);
    // Registers a receiver under an owner key; the same key replaces its receiver in place.
    void subscribe(const void* owner, Receiver receiver);
    void unsubscribe(const void* owner);
    bool isSubscribed(const void* owner) const;
    std::size_t subscriberCount() const { return receivers.size(); }

    // An outbox of its own (tests); the game uses getInstance().
    GameEventOutbox() = default;
    GameEventOutbox(const GameEventOutbox&) = delete;
    GameEventOutbox& operator=(const GameEventOutbox&) = delete;

private:
    std::vector<std::pair<const void*, Receiver>> receivers;
};

// Posts a game event to the game's outbox.
void postGameEvent(const StringHash& name);
