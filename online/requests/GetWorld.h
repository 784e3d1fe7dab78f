#pragma once
// The shared world with an id: a stored-record search of "public_worlds" by "_id" on
// "/query". The answer (its "hits" array of world descriptions and its "total") is kept in
// `response`; state 1 for HTTP 200 with a body that parses.

#include <string>

#include "online/api/ApiRequest.h"

namespace qz::api {

class GetWorld : public ApiRequest {
public:
    explicit GetWorld(std::string worldId);

    std::string worldId;

protected:
    void onResponse(const Response& answer) override;
};

} // namespace qz::api
