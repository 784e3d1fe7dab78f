#include "online/api/requests/LeaderboardRequests.h"

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/JsonBody.h"

using qz::tools::JSONNode;

namespace qz::api::requests::leaderboard {

SubmitScore::SubmitScore(std::vector<std::string> ids, int32_t score)
    : ApiRequest(getApiUrl() + "/leaderboard/submitscore"), ids(std::move(ids)), score(score)
{
}

void SubmitScore::prepare()
{
    JsonBody document;
    document.texts("ids", ids).number("score", score).text("op", op);
    if (metadata != nullptr) document.node("metadata", metadata->deepCopy());
    body = document.str();
    ApiRequest::prepare();
}

void SubmitScore::onResponse(const Response& answer)
{
    const bool posted = answer::isAccepted(answer);
    errorCode = posted ? 0 : 2;
    state = posted ? OK : FAILED;
    finished = true;
}

IncrementScoreBy::IncrementScoreBy(std::vector<std::string> ids, int32_t score) : SubmitScore(std::move(ids), score)
{
    op = "add";
}

GetEntriesBase::GetEntriesBase(std::string boardId, const char* path)
    : ApiRequest(getApiUrl() + path), boardId(std::move(boardId))
{
}

void GetEntriesBase::onResponse(const Response& answer)
{
    constexpr const char* reader = "leaderboard::GetEntries";
    state = FAILED;
    finished = true;
    if (answer.status != 200 || !parseBody(answer)) {
        errorCode = 3;
        return;
    }
    errorCode = 2;
    if (answer::verdictOf(response.get(), reader) != answer::Verdict::Yes) return;
    qz::tools::log("[%s] %s", reader, answer.body.c_str());
    const JSONNode* board = response.get();
    int32_t size = 0;
    if (!answer::integer(board, "total", size, reader)) return;
    total = size;
    if (const JSONNode* me = answer::member(board, "me")) {
        int32_t rank = myRank;
        int32_t score = myScore;
        if (!me->isObject() || !answer::optionalInteger(me, "rank", rank, reader) ||
            !answer::optionalInteger(me, "score", score, reader)) {
            qz::tools::log("[%s] the player's own row is unreadable", reader);
            return;
        }
        myRank = rank;
        myScore = score;
    }
    if (!answer::optionalNumber(board, "expire", expire, reader)) return;
    const JSONNode* rows = answer::member(board, "entries");
    if (rows == nullptr || !rows->isArray()) {
        qz::tools::log("[%s] answer without a list \"entries\": answer unusable", reader);
        return;
    }
    entries = std::make_shared<Entries>();
    for (const JSONNode* row : rows->as_array()) {
        std::shared_ptr<LeaderboardEntry> entry = LeaderboardEntry::fromJson(row);
        if (entry == nullptr) {
            qz::tools::log("[%s] row %zu unreadable: board read in part", reader, entries->size());
            return;
        }
        entries->push_back(std::move(entry));
    }
    errorCode = 0;
    state = OK;
}

GetEntries::GetEntries(std::string boardId, int32_t from, int32_t count)
    : GetEntriesBase(std::move(boardId), "/leaderboard/entries"), from(from), count(count)
{
}

void GetEntries::prepare()
{
    body = JsonBody().text("id", boardId).number("from", from).number("count", count).str();
    ApiRequest::prepare();
}

GetEntriesAroundMe::GetEntriesAroundMe(std::string boardId, int32_t count)
    : GetEntriesBase(std::move(boardId), "/leaderboard/entries/me"), count(count)
{
}

void GetEntriesAroundMe::prepare()
{
    body = JsonBody().text("id", boardId).number("count", count).str();
    ApiRequest::prepare();
}

} // namespace qz::api::requests::leaderboard
