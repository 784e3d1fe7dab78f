/*
 * Maps board ids to names and sends the profile's pending cups or shoes to the host, one post at a
 * time. postScore takes the amount from the profile, sets the posting flag and leaves the rest to
 * the host's callback, which takes the amount off after a success and clears the flag.
 */
#include "progress/Leaderboard.h"

#include <algorithm>
#include <memory>

#include "foundation/GlobalNotifier.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"

namespace {

bool posting = false;

bool contains(const std::vector<std::string>& boards, const char* name)
{
    return std::find(boards.begin(), boards.end(), name) != boards.end();
}

} // namespace

std::string Leaderboard::getName(int32_t id)
{
    switch (id) {
    case FANS:
        return "fans";
    case CUPS:
        return "cups";
    case SHOES:
        return "shoes";
    default:
        return "";
    }
}

std::string Leaderboard::getDailyName(int32_t id)
{
    return getName(id) + "_daily";
}

bool Leaderboard::isPosting()
{
    return posting;
}

void Leaderboard::resetPosting()
{
    posting = false;
}

void Leaderboard::postScore(int32_t id)
{
    if (posting) {
        return;
    }
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    std::vector<std::string> boards{getName(id)};
    if (id == CUPS || id == SHOES) {
        boards.push_back(getDailyName(id));
    }
    int32_t amount = 0;
    if (profile) {
        // FANS and unknown ids have no pending amount, so they end at the done event below without
        // a post.
        amount = id == CUPS ? profile->getCupsDelta() : id == SHOES ? profile->getShoesDelta() : 0;
    }
    if (amount < 1) {
        qz::tools::GlobalNotifier::getInstance().postEvent("leaderboard_post_done");
        return;
    }
    // Set before the call, so that a callback run inside incrementScore still leaves the flag
    // cleared.
    posting = true;
    // The amount is captured by value: with 5 posted and 2 more earned in flight, 5 are consumed
    // and 2 stay pending.
    ProfileHost::get().incrementScore(boards, amount, [boards, amount](bool succeeded) {
        if (succeeded) {
            // The profile current now: a profile adopted meanwhile carries the same account.
            if (const std::shared_ptr<Profile> current = ProfileManager::currentProfile()) {
                if (contains(boards, "cups")) {
                    current->consumeCupsDelta(amount);
                }
                if (contains(boards, "shoes")) {
                    current->consumeShoesDelta(amount);
                }
            }
            qz::tools::GlobalNotifier::getInstance().postEvent("leaderboard_post_done");
        }
        posting = false;
    });
}

void Leaderboard::postLevelScore(int32_t campaignType)
{
    postScore(campaignType == RUNNER_CAMPAIGN ? SHOES : CUPS);
}
