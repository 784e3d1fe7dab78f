#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The leaderboards and the posting of the profile's pending cups and shoes. The player earns
// cups and shoes at the end of levels; the profile keeps them ("_cupsDelta", "_shoesDelta")
// until a post has succeeded. One post at a time: a post while one is in flight is dropped
// (its amount stays pending for the next one). Main thread only.
class Leaderboard {
public:
    enum Ids : int32_t { FANS = 0, CUPS = 1, SHOES = 2 };

    // "fans", "cups", "shoes"; "" for any other id.
    static std::string getName(int32_t id);
    // The name followed by "_daily".
    static std::string getDailyName(int32_t id);
    static bool hasDailyBoard(int32_t id) { return id == CUPS || id == SHOES; }

    // Posts the pending amount of cups (1) or shoes (2): nothing pending posts
    // "leaderboard_post_done" at once; a successful post takes the posted amount off the
    // profile and posts "leaderboard_post_done"; a failed one leaves everything pending.
    static void postScore(int32_t id);
    // Shoes after a runner campaign (type 9), cups after any other.
    static void postLevelScore(int32_t campaignType);

    static bool isPosting();
    // Forgets a post in flight (tests).
    static void resetPosting();

    static constexpr int32_t RUNNER_CAMPAIGN = 9;
};
