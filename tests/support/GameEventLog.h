#pragma once

#include <string>
#include <vector>

#include "foundation/GameEvents.h"

namespace testsupport {

// Keeps the names of the game events posted to the game's outbox while it lives: what the
// mission tracker and the story manager are told.
class GameEventLog {
public:
    GameEventLog()
    {
        GameEventOutbox::getInstance().subscribe(this,
                                                 [this](const StringHash& name) { names.push_back(name.text()); });
    }
    ~GameEventLog() { GameEventOutbox::getInstance().unsubscribe(this); }
    GameEventLog(const GameEventLog&) = delete;
    GameEventLog& operator=(const GameEventLog&) = delete;

    int count(const std::string& name) const
    {
        int found = 0;
        for (const std::string& each : names) found += each == name ? 1 : 0;
        return found;
    }

    std::vector<std::string> names;
};

} // namespace testsupport
