#pragma once
// One editorial change of a shared world, sent by a curator: its difficulty, whether it is
// featured, whether it is a daily-quest world ("quest100"), and whether it is to be deleted.
// The changes are collected, applied to the command's own copy of the world's record, and sent
// together as one POST of {"admin", "id", "content", "op"} to "/world/editorialupdate".
//
// The access token comes from the setting "api/editorial-token" (empty unless configured, so a
// stock build cannot edit the gallery) and never reaches the log. The request keeps the command
// alive until it has answered; the callback runs once, on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "world/WorldModel.h"

namespace qz::api {
struct Response;
}

class WorldUpdateCommand : public std::enable_shared_from_this<WorldUpdateCommand> {
public:
    static constexpr const char* PATH = "/world/editorialupdate";
    static constexpr const char* TOKEN_SETTING = "api/editorial-token";

    explicit WorldUpdateCommand(const WorldModel& world);

    void setCallback(std::function<void(bool success)> callback) { onFinished = std::move(callback); }
    void setFeatured(bool value);
    // Whether the world is a daily-quest world (the special tag "quest100").
    void setSpecialTags(bool value);
    // "easy", "medium", "hard", "special" or "default".
    void setDifficulty(const std::string& name);
    void setDelete(bool value);

    // Posts the request; the command must be owned by a shared pointer.
    void send();

    // The request's body; with the token left out (for the log) unless withToken.
    std::string body(bool withToken) const;
    const WorldModel& getWorld() const { return world; }
    // Status 200, and no "result" in the answer that says false.
    static bool isSuccess(const qz::api::Response& response);

private:
    WorldModel world;
    bool deleting = false;
    bool hasDifficulty = false;
    bool hasFeatured = false;
    bool hasSpecialTags = false;
    std::function<void(bool)> onFinished;
};
