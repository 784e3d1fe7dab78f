/*
 * Each owner key has at most one receiver, held in a vector whose order is the delivery order;
 * post calls copies of them, so the list may change under it.
 */
#include "foundation/GameEvents.h"

GameEventOutbox& GameEventOutbox::getInstance()
{
    // Never deleted, so owners that unsubscribe during static destruction still find it.
    static GameEventOutbox* instance = new GameEventOutbox();
    return *instance;
}

void GameEventOutbox::post(const StringHash& name)
{
    // Subscribing may reallocate the vector and unsubscribing destroys a stored function, perhaps
    // the one running. An owner removed mid-post is therefore still called in this round.
    std::vector<Receiver> snapshot;
    snapshot.reserve(receivers.size());
    for (const auto& entry : receivers) {
        snapshot.push_back(entry.second);
    }
    for (const Receiver& receiver : snapshot) {
        receiver(name);
    }
}

void GameEventOutbox::subscribe(const void* owner, Receiver receiver)
{
    for (auto& entry : receivers) {
        if (entry.first == owner) {
            entry.second = std::move(receiver);
            return;
        }
    }
    receivers.emplace_back(owner, std::move(receiver));
}

void GameEventOutbox::unsubscribe(const void* owner)
{
    for (auto it = receivers.begin(); it != receivers.end(); ++it) {
        if (it->first == owner) {
            receivers.erase(it);
            return;
        }
    }
}

bool GameEventOutbox::isSubscribed(const void* owner) const
{
    for (const auto& entry : receivers) {
        if (entry.first == owner) {
            return true;
        }
    }
    return false;
}

void postGameEvent(const StringHash& name)
{
    GameEventOutbox::getInstance().post(name);
}
