#pragma once
// The shared world with an id: a stored-record search of "public_worlds" by "_id" (the answer,
// its "hits" list of world records and its "total", stays in `response`). With a target path
// (relative to the storage folder) the world's record is also written there as compact JSON;
// a target that would leave the storage folder, or a failed write, fails the request
// (errorCode 3) and keeps any earlier copy.

#include <string>

#include "online/api/requests/DbRequests.h"

namespace qz::api {

class GetWorld : public requests::db::Get {
public:
    explicit GetWorld(std::string worldId, std::string targetPath = std::string());

    const std::string& getWorldId() const { return id; }

    std::string targetPath;

protected:
    void onResponse(const Response& answer) override;
};

} // namespace qz::api
