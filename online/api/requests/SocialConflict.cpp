/*
 * Turns a clash over a social identity into one of two queued requests, built from the stored
 * fields. Neither way out waits for its result; the completion handed in goes along with the
 * request.
 */
#include "online/api/requests/SocialConflict.h"

#include "online/api/Api.h"
#include "online/api/requests/AccountRequests.h"
#include "online/api/requests/SocialRequests.h"

namespace qz::api {

SocialConflict::SocialConflict(std::string network, std::string id, std::string name, std::string email,
                               std::string kivId)
    : network(std::move(network)), id(std::move(id)), name(std::move(name)), email(std::move(email)),
      kivId(std::move(kivId))
{
}

RequestPtr SocialConflict::keepLocalAccount(Completion completion)
{
    // The true is Associate's force flag, which its prepare writes as "force" 1.
    return Api::call<requests::social::Associate>(network, id, name, email, true, std::move(completion));
}

RequestPtr SocialConflict::keepRemoteAccount(Completion completion)
{
    return Api::call<requests::account::KivIdLogin>(kivId, name, std::move(completion));
}

} // namespace qz::api
