#pragma once
// A social identity that another account already holds, and the two ways out: keep the
// current account (the identity moves to it) or keep the other one (this installation logs in
// to it). Each queues one request and returns it; the conflict itself does not change.

#include <memory>
#include <string>

#include "online/api/Request.h"

namespace qz::api {

class Conflict {
public:
    virtual ~Conflict() = default;
    virtual RequestPtr keepLocalAccount(Completion completion) = 0;
    virtual RequestPtr keepRemoteAccount(Completion completion) = 0;
};

class SocialConflict : public Conflict {
public:
    SocialConflict(std::string network, std::string id, std::string name, std::string email, std::string kivId);

    // The identity tied again, by force, to the current account (requests::social::Associate).
    RequestPtr keepLocalAccount(Completion completion) override;
    // This installation logs in to the account holding it (requests::account::KivIdLogin).
    RequestPtr keepRemoteAccount(Completion completion) override;

    std::string network;
    std::string id;
    std::string name;
    std::string email;
    // The account that holds the identity.
    std::string kivId;
};

} // namespace qz::api
