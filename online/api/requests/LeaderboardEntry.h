#pragma once
// One row of a leaderboard as the service sends it: the player, their place (0 for the best)
// and the place before, the score, and optional extra data.

#include <cstdint>
#include <memory>
#include <string>

namespace qz::tools {
class JSONNode;
}

namespace qz::api::requests::leaderboard {

class LeaderboardEntry {
public:
    LeaderboardEntry(std::string playerId, std::string playerName, int32_t rank, int32_t previousRank, int32_t score);
    virtual ~LeaderboardEntry();
    LeaderboardEntry(const LeaderboardEntry&) = delete;
    LeaderboardEntry& operator=(const LeaderboardEntry&) = delete;

    // An entry from an answer's row: null unless the row is an object with the numbers "rank"
    // and "score" and the texts "player_id" and "player_name". "previous_rank" defaults to the
    // rank; "metadata" (any kind) is copied when present.
    static std::shared_ptr<LeaderboardEntry> fromJson(const qz::tools::JSONNode* node);

    std::string playerId;
    std::string playerName;
    int32_t rank;
    int32_t previousRank;
    int32_t score;
    std::unique_ptr<qz::tools::JSONNode> metadata;
};

} // namespace qz::api::requests::leaderboard
