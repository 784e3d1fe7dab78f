/*
 * Sends the social-graph requests and turns each answer into a state, an errorCode and the data
 * read. Each class works in the same two steps: prepare writes the JSON body and then calls the
 * base prepare, and onResponse starts from failure and moves to OK only once everything it needs
 * has been read. UnFollow and GetFollowing reuse the whole of Follow and GetFollowers with another
 * path. A refused Associate leads on to SocialConflict, which may queue a second, forced
 * Associate.
 */
#include "online/api/requests/SocialRequests.h"

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Preferences.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/Identity.h"
#include "online/api/JsonBody.h"
#include "online/api/requests/SocialConflict.h"

using qz::tools::JSONNode;

namespace qz::api::requests::social {

namespace {

Associate::TicketSource& ticketSource()
{
    // One source shared by all Associate requests. Being local to the function, it is constructed
    // on the first call, so it can be set however early that happens.
    static Associate::TicketSource source;
    return source;
}

} // namespace

void Associate::setTicketSource(TicketSource source)
{
    ticketSource() = std::move(source);
}

Associate::Associate(std::string network, std::string id, std::string name, std::string email, bool force)
    : ApiRequest(getApiUrl() + "/updatesocialinfos"), network(std::move(network)), id(std::move(id)),
      name(std::move(name)), email(std::move(email)), force(force)
{
    // this->network is needed: the parameter of the same name has been moved from by now. The test
    // matters too, since calling an empty std::function throws; without a source the ticket stays
    // empty and prepare leaves the field out.
    if (ticketSource()) ticket = ticketSource()(this->network);
}

// Useful only after a refusal, when onResponse has filled kivId with the account holding the
// identity. Each call makes a new object with its own copy of the fields.
std::shared_ptr<Conflict> Associate::getConflict() const
{
    return std::make_shared<SocialConflict>(network, id, name, email, kivId);
}

void Associate::prepare()
{
    JsonBody document;
    document.text("network", network).text("id", id).text("name", name).text("email", email);
    if (!ticket.empty()) document.text("ticket", ticket);
    // The body has to be complete before the base prepare is called, here as in the other requests
    // below.
    body = document.number("force", force ? 1 : 0).str();
    ApiRequest::prepare();
}

void Associate::onResponse(const Response& answer)
{
    state = FAILED;
    errorCode = answer.status == 403 ? 3 : 2;
    // Set at the top because the steps below return early in several places; a return without it
    // would leave the request unfinished.
    finished = true;
    if (answer.status != 200 || !parseBody(answer)) return;
    const answer::Verdict verdict = answer::verdictOf(response.get(), "social::Associate");
    std::string holder;
    // The account id is required with either verdict: after Yes it is the account to store, after
    // No the one that stands in the way. An answer lacking it stays at errorCode 2, and kivId is
    // left as it was.
    if (verdict == answer::Verdict::None || !answer::text(response.get(), "kivid", holder, "social::Associate")) {
        return;
    }
    kivId = holder;
    if (verdict == answer::Verdict::No) {
        errorCode = 1;
        return;
    }
    // A failed store leaves the request FAILED with errorCode 2 even though the service has
    // agreed, and the account-created mark below is then not written. kivId is already set by that
    // time.
    if (!identity::storeAll(
            {{KEY_KIVID, identity::Kind::Account, kivId}, {KEY_PLAYER_NICK, identity::Kind::Nickname, name}},
            "social::Associate")) {
        return;
    }
    preferences::saveInPreferences(KEY_ACCOUNT_CREATED, "true", true);
    errorCode = 0;
    state = OK;
}

Follow::Follow(std::string userId) : Follow(std::move(userId), "/user/follow") {}

// Lets UnFollow choose its path; body and answer handling are the same for both.
Follow::Follow(std::string userId, const char* path) : ApiRequest(getApiUrl() + path), userId(std::move(userId)) {}

void Follow::prepare()
{
    body = JsonBody().text("userid", userId).str();
    ApiRequest::prepare();
}

void Follow::onResponse(const Response& answer)
{
    state = FAILED;
    errorCode = 3;
    finished = true;
    if (answer.status != 200) {
        errorCode = answer.status == 404 ? 2 : 3;
        return;
    }
    if (!parseBody(answer)) return;
    switch (answer::verdictOf(response.get(), "social::Follow")) {
    case answer::Verdict::Yes:
        errorCode = 0;
        state = OK;
        break;
    case answer::Verdict::No:
        errorCode = 1;
        break;
    // An answer without a usable verdict keeps the 3 set at the start, which tells it apart from a
    // refusal (1).
    case answer::Verdict::None:
        break;
    }
}

UnFollow::UnFollow(std::string userId) : Follow(std::move(userId), "/user/unfollow") {}

BulkFollow::BulkFollow(std::string network, std::vector<std::string> users)
    : ApiRequest(getApiUrl() + "/user/autofollow"), network(std::move(network)), users(std::move(users))
{
}

void BulkFollow::prepare()
{
    body = JsonBody().text("network", network).texts("users", users).str();
    ApiRequest::prepare();
}

// One verdict covers the whole list of users; nothing is read about single ones.
void BulkFollow::onResponse(const Response& answer)
{
    state = FAILED;
    errorCode = 1;
    finished = true;
    if (answer.status != 200) {
        // The status is tested before the body, so an HTTP 500 gives 2 whatever its body says.
        errorCode = 2;
    } else if (parseBody(answer) && answer::verdictOf(response.get(), "social::BulkFollow") == answer::Verdict::Yes) {
        errorCode = 0;
        state = OK;
    }
}

GetFollowers::GetFollowers(ProfileFactory profileFactory, std::string userId, int32_t from, int32_t count)
    : GetFollowers(std::move(profileFactory), std::move(userId), from, count, "/user/followers")
{
}

// Both public forms end here: GetFollowers and GetFollowing differ only in the path they pass.
GetFollowers::GetFollowers(ProfileFactory profileFactory, std::string userId, int32_t from, int32_t count,
                           const char* path)
    : ApiRequest(getApiUrl() + path), profileFactory(std::move(profileFactory)), userId(std::move(userId)), from(from),
      count(count)
{
}

// The account id is looked up here and not in the constructor, so the one stored when the request
// is prepared counts. userId itself keeps "me".
void GetFollowers::prepare()
{
    // "me": the stored account id as it stands.
    const std::string user = userId == "me" ? getKivId() : userId;
    body = JsonBody().text("userid", user).number("from", from).number("count", count).str();
    ApiRequest::prepare();
}

void GetFollowers::onResponse(const Response& answer)
{
    state = FAILED;
    finished = true;
    if (answer.status != 200 || !parseBody(answer)) {
        errorCode = 4;
        return;
    }
    // From here on a failure means 2: the JSON was read, but the page was refused or is not
    // usable.
    errorCode = 2;
    if (answer::verdictOf(response.get(), "social::GetFollowers") != answer::Verdict::Yes) return;
    qz::tools::log("[social::GetFollowers] %s", answer.body.c_str());
    int32_t listed = 0;
    if (!answer::integer(response.get(), "total", listed, "social::GetFollowers")) return;
    // Set before the list is checked, so a request that fails further down can still carry a new
    // total.
    total = listed;
    const JSONNode* list = answer::member(response.get(), "profiles");
    if (list == nullptr || !list->isArray()) {
        qz::tools::log("[social::GetFollowers] answer without a list \"profiles\": answer unusable");
        return;
    }
    // A new vector instead of clearing the old one: whoever still holds the earlier pointer keeps
    // an unchanged list.
    profiles = std::make_shared<std::vector<ProfilePtr>>();
    for (const JSONNode* element : list->as_array()) {
        ProfilePtr profile = profileFactory ? profileFactory(element) : nullptr;
        // One profile that cannot be made ends the reading. If the third of five fails, profiles
        // holds two, the log names index 2 and the request stays FAILED with errorCode 2. A
        // missing factory fails the same way at the first element, though an empty list still
        // succeeds.
        if (profile == nullptr) {
            qz::tools::log("[social::GetFollowers] profile %zu unreadable: page read in part", profiles->size());
            return;
        }
        profiles->push_back(std::move(profile));
    }
    errorCode = 0;
    state = OK;
}

GetFollowing::GetFollowing(ProfileFactory profileFactory, std::string userId, int32_t from, int32_t count)
    : GetFollowers(std::move(profileFactory), std::move(userId), from, count, "/user/following")
{
}

GetPublicProfile::GetPublicProfile(std::string userId, ProfileFactory profileFactory)
    : ApiRequest(getApiUrl() + "/profile/public"), userId(std::move(userId)), profileFactory(std::move(profileFactory))
{
}

void GetPublicProfile::prepare()
{
    body = JsonBody().text("userid", userId).str();
    ApiRequest::prepare();
}

void GetPublicProfile::onResponse(const Response& answer)
{
    state = FAILED;
    errorCode = 4;
    finished = true;
    // Taken before the body is parsed, so a 404 ends like a refusal whatever it contains.
    if (answer.status == 404) {
        errorCode = 2;
        return;
    }
    if (answer.status != 200 || !parseBody(answer)) return;
    const answer::Verdict verdict = answer::verdictOf(response.get(), "social::GetPublicProfile");
    if (verdict == answer::Verdict::No) {
        errorCode = 2;
        return;
    }
    const JSONNode* found = answer::member(response.get(), "profile");
    if (verdict != answer::Verdict::Yes || found == nullptr || !found->isObject()) {
        // Only an agreed answer without its object is logged here; one with no usable verdict
        // returns with errorCode 4 and no line from this method.
        if (verdict == answer::Verdict::Yes) {
            qz::tools::log("[social::GetPublicProfile] answer without a profile object: answer unusable");
        }
        return;
    }
    // A missing factory counts like one that returns null, and both end with errorCode 3.
    profile = profileFactory ? profileFactory(found) : nullptr;
    if (profile == nullptr) {
        errorCode = 3;
        return;
    }
    errorCode = 0;
    state = OK;
}

} // namespace qz::api::requests::social
