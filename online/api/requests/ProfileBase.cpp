/*
 * Builds a player's profile from one JSON object, reading leniently: a member that is missing or
 * of the wrong kind leaves its field at the default instead of failing the whole. The constructor
 * takes the plain texts first, then the anonymous flag, then the linked networks, and the scores
 * last. The flag has to come before the networks, because that step asks it whether the account
 * may be called SERVICE.
 */
#include "online/api/requests/ProfileBase.h"

#include "foundation/JSONNode.h"
#include "online/api/AnswerFields.h"

using qz::tools::JSONNode;

namespace qz::api::requests::social {

namespace {

std::string profileText(const JSONNode* node, const char* key)
{
    const JSONNode* found = answer::member(node, key);
    return found != nullptr && found->isString() ? found->as_string() : std::string();
}

// A member of "sn": a text; another kind logs "[JSONNode::as_string] ERROR" and counts as empty.
std::string socialText(const JSONNode* sn, const char* key)
{
    const JSONNode* found = answer::member(sn, key);
    if (found == nullptr) return std::string();
    if (!found->isString()) {
        found->as_string();
        return std::string();
    }
    return found->as_string();
}

} // namespace

ProfileBase::ProfileBase(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) return;
    userId = profileText(node, "userid");
    nickname = profileText(node, "nickname");
    userRole = profileText(node, "userRole");
    const JSONNode* anonymous = answer::member(node, "is_anonymous");
    if (anonymous != nullptr && anonymous->isNumber() && anonymous->as_bool()) {
        isAnonymous = true;
        network = ANONYMOUS;
    }
    const JSONNode* sn = answer::member(node, "sn");
    if (sn != nullptr && sn->isObject()) {
        // The array order is the precedence: a later id that is not empty overwrites an earlier
        // one. With gamecenter "g1" and facebook "f1" the profile ends with socialId "f1" and
        // FACEBOOK. An anonymous account with a linked id takes that network too, while
        // isAnonymous stays true.
        const std::pair<const char*, Network> networks[] = {
            {"gamecenter", GAME_CENTER}, {"googleplaygame", GOOGLE_PLAY}, {"facebook", FACEBOOK}};
        for (const auto& [key, kind] : networks) {
            const std::string id = socialText(sn, key);
            if (!id.empty()) {
                socialId = id;
                network = kind;
            }
        }
        // Reached only when "sn" is an object; without one, network keeps its default.
        if (!isAnonymous && socialId.empty()) network = SERVICE;
    }
    const JSONNode* scoreList = answer::member(node, "scores");
    if (scoreList != nullptr && scoreList->isObject()) {
        for (const auto& [name, value] : scoreList->as_object()) {
            // A score that is no number logs "[JSONNode::as_double] ERROR" and counts as 0.
            if (!value->isNumber()) value->as_double();
            scores[name] = value->isNumber() ? value->as_int() : 0;
        }
    }
}

ProfileBase::~ProfileBase() = default;

int32_t ProfileBase::getScore(const std::string& name) const
{
    // find rather than operator[], which would insert a missing name and cannot be used in a const
    // method.
    const auto found = scores.find(name);
    return found != scores.end() ? found->second : 0;
}

} // namespace qz::api::requests::social
