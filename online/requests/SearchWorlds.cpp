/*
 * Turns gallery search criteria into a JSON request body and judges whether the answer can be
 * used. The constructors store the criteria, prepare() writes them into the body ahead of the base
 * step, and onResponse() settles state and errorCode. The search by player runs through the same
 * two methods with another path.
 */
#include "online/requests/SearchWorlds.h"

#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/JsonBody.h"
#include "progress/Reward.h"

using qz::tools::JSONNode;

namespace qz::api {

SearchWorlds::SearchWorlds(std::set<int32_t> tags, int32_t sort, int32_t difficulty, std::string term, int32_t from,
                           int32_t size)
    : SearchWorlds("/world/search", std::move(tags), sort, difficulty, std::move(term), from, size)
{
}

SearchWorlds::SearchWorlds(const char* path, std::set<int32_t> tags, int32_t sort, int32_t difficulty, std::string term,
                           int32_t from, int32_t size)
    : ApiRequest(getApiUrl() + path), term(std::move(term)), sort(sort), tags(std::move(tags)), difficulty(difficulty),
      from(from), size(size)
{
}

// An empty term, sort 0 and an empty tag set are left out of the body, while the difficulty is
// sent by name even when it is 0.
void SearchWorlds::prepare()
{
    JsonBody document;
    if (!term.empty()) document.text("term", term);
    if (sort != 0) document.text("sort", GalleryCategory::getName(sort));
    if (!tags.empty()) {
        std::vector<std::string> names;
        for (const int32_t tag : tags) names.push_back(WorldTag::getName(tag));
        document.texts("tags", names);
    }
    document.text("difficulty", Difficulty::getName(difficulty));
    body = document.number("from", from).number("size", size).text("game_version", gameVersion).str();
    ApiRequest::prepare();
}

void SearchWorlds::onResponse(const Response& answer)
{
    constexpr const char* reader = "SearchWorlds";
    // Failure is assumed first, so the early returns below need to set no more than errorCode.
    state = FAILED;
    finished = true;
    if (answer.status != 200) {
        errorCode = 2;
        return;
    }
    errorCode = 1;
    if (!parseBody(answer) || answer::verdictOf(response.get(), reader) != answer::Verdict::Yes) return;
    // A missing list is accepted, but one that is present must be an array.
    const JSONNode* hits = answer::member(response.get(), "hits");
    double total = 0.0;
    if ((hits != nullptr && !hits->isArray()) || !answer::optionalNumber(response.get(), "total", total, reader)) {
        qz::tools::log("[%s] the answer's worlds are unreadable", reader);
        return;
    }
    errorCode = 0;
    state = OK;
}

// The player's id travels as the search term.
GetUserWorlds::GetUserWorlds(std::string userId, std::set<int32_t> tags, int32_t sort, int32_t from, int32_t size)
    : SearchWorlds("/world/getfromuser", std::move(tags), sort, 0, std::move(userId), from, size)
{
}

} // namespace qz::api
