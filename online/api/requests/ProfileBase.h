#pragma once
// Another player as the service describes them: id, nickname, role, whether the account is
// anonymous, the social network it is linked to, and its scores. The social-graph requests
// make these from their answers through a factory their caller gives (the social layer's own
// profiles derive from this one).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qz::tools {
class JSONNode;
}

namespace qz::api::requests::social {

class ProfileBase {
public:
    // Kinds of account (network).
    enum Network { ANONYMOUS = 0, SERVICE = 1, FACEBOOK = 2, GAME_CENTER = 3, GOOGLE_PLAY = 4 };

    ProfileBase() = default;
    // Reads a profile object; a node that is no object gives the empty profile. Members of the
    // wrong kind are left out (those inside "sn" and "scores" with the tree's log line).
    explicit ProfileBase(const qz::tools::JSONNode* node);
    virtual ~ProfileBase();

    // The score under a name, 0 when there is none.
    int32_t getScore(const std::string& name) const;

    std::string nickname;
    std::string userId;
    std::string socialId;
    std::string userRole;
    bool isAnonymous = false;
    int32_t network = ANONYMOUS;
    std::map<std::string, int32_t> scores;
};

using ProfilePtr = std::shared_ptr<ProfileBase>;
// Makes a profile from one profile object of an answer; null when it cannot.
using ProfileFactory = std::function<ProfilePtr(const qz::tools::JSONNode* node)>;

} // namespace qz::api::requests::social
