/*
 * Asks for the world of a daily-quest slot, sending along the ids that should not come back, and
 * stores the worlds it gets. call gathers everything needed from the current profile before it
 * queues the request, so prepare and onResponse never touch the profile. The answer's records go
 * to storage one by one, and a single successful write is enough for OK.
 */
#include "online/requests/GetDailyQuestWorlds.h"

#include <string>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/JsonBody.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"

using qz::tools::JSONNode;

namespace qz::api {

GetDailyQuestWorlds::GetDailyQuestWorlds(int32_t slot)
    : ApiRequest(getApiUrl() + "/world/dailyquest"), slot(slot), skipLevels(JSONNode::newArray())
{
}

GetDailyQuestWorlds::~GetDailyQuestWorlds() = default;

std::shared_ptr<GetDailyQuestWorlds> GetDailyQuestWorlds::call(int32_t slot, Completion completion)
{
    auto request = std::make_shared<GetDailyQuestWorlds>(slot);
    // The list has to be filled before enqueue, because prepare reads it. Without a current
    // profile it stays empty and nothing is skipped.
    if (const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        request->skipPlayedBy(*profile);
    }
    request->setCallback(std::move(completion));
    Api::getInstance()->enqueue(request);
    return request;
}

// Appends without clearing or looking for duplicates: a second call lists the ids again, and a
// quest that is also a finished level appears twice.
void GetDailyQuestWorlds::skipPlayedBy(const Profile& profile)
{
    for (const std::string& level : profile.getFinishedLevels()) skipLevels->addNodeToArray(JSONNode::newString(level));
    for (const Profile::DailyQuestSlot quest :
         {Profile::DailyQuestSlot::Slot0, Profile::DailyQuestSlot::Slot1, Profile::DailyQuestSlot::Slot2}) {
        skipLevels->addNodeToArray(JSONNode::newString(profile.getDailyQuestId(quest)));
    }
}

void GetDailyQuestWorlds::prepare()
{
    body = JsonBody()
               .number("slot", slot)
               .node("skip_levels", skipLevels->deepCopy())
               .text("game_version", gameVersion)
               .str();
    ApiRequest::prepare();
}

void GetDailyQuestWorlds::onResponse(const Response& answer)
{
    constexpr const char* reader = "GetDailyQuestWorlds";
    state = FAILED;
    errorCode = 1;
    if (answer.status != 200) {
        errorCode = 3;
    } else if (parseBody(answer) && answer::verdictOf(response.get(), reader) == answer::Verdict::Yes) {
        const JSONNode* hits = answer::member(response.get(), "hits");
        int32_t total = 0;
        // An absent "hits" passes this test: with total 0 the result is NO_WORLD, with total 3
        // errorCode stays 1.
        if ((hits != nullptr && !hits->isArray()) || !answer::optionalInteger(response.get(), "total", total, reader)) {
            qz::tools::log("[%s] the answer's worlds are unreadable", reader);
        } else if (total <= 0) {
            errorCode = NO_WORLD;
        } else if (hits != nullptr) {
            for (const JSONNode* hit : hits->as_array()) {
                if (hit == nullptr || !hit->isObject()) continue;
                WorldModel quest;
                quest.deserialize(hit);
                // The id becomes part of a path, so it is checked before the path is built: "w7"
                // gives "Quests/w7.meta".
                if (!qz::tools::strings::isSafeId(quest.getId())) {
                    qz::tools::log("[%s] a quest world whose id cannot name a file: not written", reader);
                    continue;
                }
                quest.setFolder(QUEST_FOLDER);
                const std::string path = std::string(QUEST_FOLDER) + "/" + quest.getId() + ".meta";
                // The record is written as it was received, not from the model, so members that
                // WorldModel does not read are kept as well.
                if (!fs::writeFileToStorage(JSONNode::toString(hit), path)) {
                    qz::tools::log("[%s] %s could not be written", reader, path.c_str());
                    continue;
                }
                // Set only after a successful write. With hits a, b and c where c cannot be
                // written, world is b and the request is still OK; a later failure does not undo
                // an earlier success.
                world = quest;
                errorCode = 0;
                state = OK;
            }
        }
    }
    // Last, so that the files are written and world is settled before the request counts as
    // finished.
    finished = true;
}

} // namespace qz::api
