#pragma once
// The world of a daily-quest slot: "/world/dailyquest" with the slot and the worlds the player
// should not get again (the levels they finished and the quests of their three slots). Every
// world of the answer is written as "Quests/<id>.meta" in the storage folder; `world` then
// holds the last one. An id that cannot name a file is refused with a log line and writes
// nothing.
//
// errorCode: 0 at least one world written; 1 the answer is unusable (no JSON, no true
// "result", "hits" or "total" of the wrong kind) or holds no world that could be written; 2 no
// world to give (total 0 or below); 3 HTTP status other than 200.

#include <cstdint>
#include <memory>

#include "online/api/ApiRequest.h"
#include "world/WorldModel.h"

class Profile;

namespace qz::api {

class GetDailyQuestWorlds : public ApiRequest {
public:
    static constexpr const char* QUEST_FOLDER = "Quests";
    // errorCode of an answer that gives no world: the service has no quest for the slot.
    static constexpr int32_t NO_WORLD = 2;

    explicit GetDailyQuestWorlds(int32_t slot);
    ~GetDailyQuestWorlds() override;

    // Makes the request for a slot, skipping what the current profile has played, and queues
    // it (main thread).
    static std::shared_ptr<GetDailyQuestWorlds> call(int32_t slot, Completion completion);
    // The finished levels of the profile, then its three daily-quest ids.
    void skipPlayedBy(const Profile& profile);

    int32_t slot;
    std::unique_ptr<qz::tools::JSONNode> skipLevels;
    int32_t errorCode = 0;
    WorldModel world;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api
