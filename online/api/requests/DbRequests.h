#pragma once
// Stored records of the service, grouped by entity: "world" (the player's own cloud copies of
// worlds) and "public_worlds" (the shared gallery). CreateDB, UpdateDB, Delete, Get and
// GetFromUser share "/query" and say what they want in "action"; IncrementField raises one
// counter of a record ("/db/incrementfield"). Each request runs once; callers read state
// (1 ok, 2 failed) and errorCode after its answer.
//
// errorCode: CreateDB, UpdateDB, Get, GetFromUser: 0 none, 1 the answer is unusable (no JSON,
// parsed before, no true "result", a member of the wrong kind), 2 HTTP status other than 200.
// Delete: 0 none, 1 HTTP 404 (no such record), 2 anything else. IncrementField: 0 none, 2
// anything else.

#include <cstdint>
#include <memory>
#include <string>

#include "online/api/ApiRequest.h"

namespace qz::api::requests::db {

// Reads the answer of a stored-record search: the hits stay in `response` ("hits", an array
// of records, and "total").
class SearchBase : public ApiRequest {
public:
    explicit SearchBase(std::string url) : ApiRequest(std::move(url)) {}

    int32_t errorCode = 0;

protected:
    void onResponse(const Response& answer) override;
};

// Creates a record (under a chosen id, or one the service chooses); id and timestamp then
// hold the stored record's. UpdateDB replaces a record.
class CreateDB : public ApiRequest {
public:
    CreateDB(std::string entity, qz::tools::JSONNode* body);
    CreateDB(std::string entity, std::string id, qz::tools::JSONNode* body);

    int32_t errorCode = 0;
    std::string entity;
    // The record's content, sent by prepare() (and released there).
    std::unique_ptr<qz::tools::JSONNode> record;
    std::string id;
    double timestamp = 0.0;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
    const char* action = "create";
};

class UpdateDB : public CreateDB {
public:
    UpdateDB(std::string entity, std::string id, qz::tools::JSONNode* body);
};

class Delete : public ApiRequest {
public:
    Delete(std::string entity, std::string id);

    int32_t errorCode = 0;
    std::string entity;
    std::string id;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

// The record with an id.
class Get : public SearchBase {
public:
    Get(std::string entity, std::string id);

    std::string entity;
    std::string id;
};

// A page of one player's records; "me" is the current player.
class GetFromUser : public SearchBase {
public:
    GetFromUser(std::string entity, std::string userId, int32_t from, int32_t size);

    std::string entity;
    std::string userId;
    int32_t from;
    int32_t size;

protected:
    void prepare() override;
};

class IncrementField : public ApiRequest {
public:
    IncrementField(std::string entity, std::string id, std::string field, int32_t value);

    int32_t errorCode = 0;
    std::string entity;
    std::string id;
    std::string field;
    int32_t value;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests::db
