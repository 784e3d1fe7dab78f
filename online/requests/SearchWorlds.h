#pragma once
// The shared-world gallery: SearchWorlds asks "/world/search" for a page of worlds by search
// term, gallery category, tags and difficulty; GetUserWorlds asks "/world/getfromuser" for one
// player's shared worlds. The answer (its "hits" list of world records and its "total") stays
// in `response` for the gallery to read.
//
// errorCode: 0 read, 1 the answer is unusable (no JSON, no true "result", "hits" or "total" of
// the wrong kind), 2 HTTP status other than 200.

#include <cstdint>
#include <set>
#include <string>

#include "online/api/ApiRequest.h"

namespace qz::api {

class SearchWorlds : public ApiRequest {
public:
    // tags: world tag numbers; sort: gallery category number (0: none); difficulty: difficulty
    // number (0: all).
    SearchWorlds(std::set<int32_t> tags, int32_t sort, int32_t difficulty, std::string term, int32_t from,
                 int32_t size);

    std::string term;
    int32_t sort;
    std::set<int32_t> tags;
    int32_t difficulty;
    int32_t from;
    int32_t size;
    int32_t errorCode = 0;

protected:
    SearchWorlds(const char* path, std::set<int32_t> tags, int32_t sort, int32_t difficulty, std::string term,
                 int32_t from, int32_t size);
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class GetUserWorlds : public SearchWorlds {
public:
    GetUserWorlds(std::string userId, std::set<int32_t> tags, int32_t sort, int32_t from, int32_t size);
};

} // namespace qz::api
