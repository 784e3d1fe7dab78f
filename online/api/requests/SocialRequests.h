#pragma once
// The social graph: tying a social identity (the Steam account) to the current account,
// following and unfollowing players, the pages of a player's followers and of whom they follow,
// and one player's public profile. Profiles are made by the factory the caller gives (made on
// the transfer's thread: a factory must not touch main-thread state).
//
// errorCode: Associate 0 tied, 1 the identity belongs to account kivId (a conflict, see
// getConflict), 2 anything else, 3 HTTP 403 (taking the identity over needs a proof this
// installation lacks). Follow and UnFollow 0 done, 1 refused, 2 HTTP 404, 3 anything
// else. BulkFollow 0 done, 1 refused or unusable, 2 HTTP status other than 200. GetFollowers
// and GetFollowing 0 page read, 2 refused or the list unreadable, 4 HTTP status other than 200
// or no JSON. GetPublicProfile 0 read, 2 refused or HTTP 404, 3 the factory made no profile, 4
// anything else.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/api/ApiRequest.h"
#include "online/api/requests/ProfileBase.h"

namespace qz::api {
class Conflict;
}

namespace qz::api::requests::social {

class Associate : public ApiRequest {
public:
    // The ticket by which the platform vouches for the player's identity on a network, made
    // afresh for each request (empty: none); the service ties an identity to an account only
    // with one. The game's social layer sets it at its start.
    using TicketSource = std::function<std::string(const std::string& network)>;
    static void setTicketSource(TicketSource source);

    // Takes the ticket from the source at once (on the calling thread).
    Associate(std::string network, std::string id, std::string name, std::string email, bool force);

    // What settles a conflict (after errorCode 1) either way.
    std::shared_ptr<Conflict> getConflict() const;

    std::string network;
    std::string id;
    std::string name;
    std::string email;
    bool force;
    std::string ticket;
    std::string kivId;
    int32_t errorCode = 2;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class Follow : public ApiRequest {
public:
    explicit Follow(std::string userId);

    int32_t errorCode = 0;
    std::string userId;

protected:
    Follow(std::string userId, const char* path);
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class UnFollow : public Follow {
public:
    explicit UnFollow(std::string userId);
};

class BulkFollow : public ApiRequest {
public:
    BulkFollow(std::string network, std::vector<std::string> users);

    int32_t errorCode = 0;
    std::string network;
    std::vector<std::string> users;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

// A page of a player's followers ("me": the current player).
class GetFollowers : public ApiRequest {
public:
    GetFollowers(ProfileFactory profileFactory, std::string userId, int32_t from, int32_t count);

    int32_t errorCode = 0;
    ProfileFactory profileFactory;
    std::shared_ptr<std::vector<ProfilePtr>> profiles = std::make_shared<std::vector<ProfilePtr>>();
    std::string userId;
    int32_t from;
    int32_t count;
    int32_t total = 0;

protected:
    GetFollowers(ProfileFactory profileFactory, std::string userId, int32_t from, int32_t count, const char* path);
    void prepare() override;
    void onResponse(const Response& answer) override;
};

// A page of the players a player follows.
class GetFollowing : public GetFollowers {
public:
    GetFollowing(ProfileFactory profileFactory, std::string userId, int32_t from, int32_t count);
};

class GetPublicProfile : public ApiRequest {
public:
    GetPublicProfile(std::string userId, ProfileFactory profileFactory);

    const ProfilePtr& getProfile() const { return profile; }
    const std::string& getUserId() const { return userId; }

    int32_t errorCode = 0;
    std::string userId;
    ProfileFactory profileFactory;
    ProfilePtr profile;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests::social
