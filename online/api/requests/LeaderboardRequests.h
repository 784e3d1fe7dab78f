#pragma once
// Leaderboards, each named by a board id the game composes: SubmitScore sets (and
// IncrementScoreBy raises) the player's score on several boards at once; GetEntries reads a
// page of a board from a place, GetEntriesAroundMe the rows around the player.
//
// errorCode: SubmitScore 0 posted, 2 anything else. The queries 0 board read, 2 refused or a
// member missing or unreadable ("total", "entries", a row), 3 HTTP status other than 200 or no
// JSON. A query holds no rows until a read succeeds; a failed read keeps the rows read before
// the unreadable one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/api/ApiRequest.h"
#include "online/api/requests/LeaderboardEntry.h"

namespace qz::api::requests::leaderboard {

class SubmitScore : public ApiRequest {
public:
    SubmitScore(std::vector<std::string> ids, int32_t score);

    std::string op = "set";
    int32_t errorCode = 0;
    std::vector<std::string> ids;
    int32_t score;
    // Sent when set; the game sets none.
    std::unique_ptr<qz::tools::JSONNode> metadata;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class IncrementScoreBy : public SubmitScore {
public:
    IncrementScoreBy(std::vector<std::string> ids, int32_t score);
};

using Entries = std::vector<std::shared_ptr<LeaderboardEntry>>;

class GetEntriesBase : public ApiRequest {
public:
    const std::shared_ptr<Entries>& getEntries() const { return entries; }

    int32_t errorCode = 0;
    std::string boardId;
    std::shared_ptr<Entries> entries = std::make_shared<Entries>();
    int32_t total = 0;
    // -1: the player has no place on the board.
    int32_t myRank = -1;
    int32_t myScore = 0;
    // Milliseconds until the board's period ends; -1 for a board without periods.
    double expire = -1.0;

protected:
    GetEntriesBase(std::string boardId, const char* path);
    void onResponse(const Response& answer) override;
};

class GetEntries : public GetEntriesBase {
public:
    GetEntries(std::string boardId, int32_t from, int32_t count);

    int32_t from;
    int32_t count;

protected:
    void prepare() override;
};

class GetEntriesAroundMe : public GetEntriesBase {
public:
    GetEntriesAroundMe(std::string boardId, int32_t count);

    int32_t count;

protected:
    void prepare() override;
};

} // namespace qz::api::requests::leaderboard
