#include "online/api/requests/LeaderboardEntry.h"

#include "foundation/JSONNode.h"
#include "online/api/AnswerFields.h"

using qz::tools::JSONNode;

namespace qz::api::requests::leaderboard {

LeaderboardEntry::LeaderboardEntry(std::string playerId, std::string playerName, int32_t rank, int32_t previousRank,
                                   int32_t score)
    : playerId(std::move(playerId)), playerName(std::move(playerName)), rank(rank), previousRank(previousRank),
      score(score)
{
}

LeaderboardEntry::~LeaderboardEntry() = default;

std::shared_ptr<LeaderboardEntry> LeaderboardEntry::fromJson(const JSONNode* node)
{
    constexpr const char* reader = "LeaderboardEntry";
    std::string id;
    std::string name;
    int32_t rank = 0;
    int32_t score = 0;
    if (node == nullptr || !node->isObject() || !answer::integer(node, "rank", rank, reader) ||
        !answer::integer(node, "score", score, reader) || !answer::text(node, "player_id", id, reader) ||
        !answer::text(node, "player_name", name, reader)) {
        return nullptr;
    }
    const JSONNode* previous = answer::member(node, "previous_rank");
    const int32_t previousRank = previous != nullptr && previous->isNumber() ? previous->as_int() : rank;
    auto entry = std::make_shared<LeaderboardEntry>(std::move(id), std::move(name), rank, previousRank, score);
    if (const JSONNode* metadata = answer::member(node, "metadata")) entry->metadata.reset(metadata->deepCopy());
    return entry;
}

} // namespace qz::api::requests::leaderboard
