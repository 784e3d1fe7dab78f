#pragma once
// A player's public profile as the screens read it: the common profile of the social requests
// and the counters of the player's worlds and followers, each read when present and numeric.

#include <cstdint>
#include <memory>

#include "online/api/requests/ProfileBase.h"

class UserProfile : public qz::api::requests::social::ProfileBase {
public:
    UserProfile() = default;
    explicit UserProfile(const qz::tools::JSONNode* node);

    // The profile factory of every public-profile request: a UserProfile from the answer's
    // "profile" object.
    static qz::api::requests::social::ProfilePtr fromJson(const qz::tools::JSONNode* node);

    int32_t worldsShared = 0;
    int32_t followers = 0;
    int32_t following = 0;
    int32_t newWorlds = 0;
    bool isNew = false;
    bool banned = false;
    bool hasRelation = false;
};
