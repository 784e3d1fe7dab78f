#pragma once
// Raises this player's score on several leaderboards at once ("/leaderboard/submitscore" with
// the operation "add"). state 1 for HTTP 200; the answer is not read.

#include <cstdint>
#include <string>
#include <vector>

#include "online/api/ApiRequest.h"

namespace qz::api::requests::leaderboard {

class IncrementScoreBy : public ApiRequest {
public:
    IncrementScoreBy(std::vector<std::string> ids, int32_t score);

    std::vector<std::string> ids;
    int32_t score;

protected:
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests::leaderboard
