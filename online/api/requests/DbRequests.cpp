#include "online/api/requests/DbRequests.h"

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Preferences.h"
#include "foundation/Strings.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/JsonBody.h"

using qz::tools::JSONNode;

namespace qz::api::requests::db {

namespace {

constexpr const char* kDbQueryPath = "/query";

// The hits of a search, when there are any, must be a list, and the count a number.
bool isDbSearchAnswer(const JSONNode* answer)
{
    const JSONNode* hits = answer::member(answer, "hits");
    if (hits != nullptr && !hits->isArray()) {
        qz::tools::log("[db::Get] answer with a wrong kind of \"hits\": answer unusable");
        return false;
    }
    double total = 0.0;
    return answer::optionalNumber(answer, "total", total, "db::search");
}

} // namespace

void SearchBase::onResponse(const Response& answer)
{
    state = FAILED;
    if (answer.status != 200) {
        errorCode = 2;
    } else if (!parseBody(answer) || answer::verdictOf(response.get(), "db::search") != answer::Verdict::Yes ||
               !isDbSearchAnswer(response.get())) {
        errorCode = 1;
    } else {
        errorCode = 0;
        state = OK;
    }
    finished = true;
}

CreateDB::CreateDB(std::string entity, JSONNode* body) : CreateDB(std::move(entity), std::string(), body) {}

CreateDB::CreateDB(std::string entity, std::string id, JSONNode* body)
    : ApiRequest(getApiUrl() + kDbQueryPath), entity(std::move(entity)), record(body), id(std::move(id))
{
}

void CreateDB::prepare()
{
    JsonBody document;
    document.text("action", action).text("entity", entity).text("game_version", gameVersion);
    document.node("body", record != nullptr ? record.release() : JSONNode::newObject());
    if (!id.empty()) document.text("id", id);
    body = document.str();
    ApiRequest::prepare();
}

void CreateDB::onResponse(const Response& answer)
{
    state = FAILED;
    std::string storedId;
    double storedTime = 0.0;
    if (answer.status != 200) {
        errorCode = 2;
    } else if (!parseBody(answer) || answer::verdictOf(response.get(), "db::CreateDB") != answer::Verdict::Yes ||
               !answer::text(response.get(), "_id", storedId, "db::CreateDB") ||
               !answer::number(response.get(), "timestamp", storedTime, "db::CreateDB")) {
        errorCode = 1;
    } else {
        id = storedId;
        timestamp = storedTime;
        errorCode = 0;
        state = OK;
    }
    finished = true;
}

UpdateDB::UpdateDB(std::string entity, std::string id, JSONNode* body)
    : CreateDB(std::move(entity), std::move(id), body)
{
    action = "update";
}

Delete::Delete(std::string entity, std::string id)
    : ApiRequest(getApiUrl() + kDbQueryPath), entity(std::move(entity)), id(std::move(id))
{
}

void Delete::prepare()
{
    body = JsonBody().text("action", "delete").text("entity", entity).text("id", id).str();
    ApiRequest::prepare();
}

void Delete::onResponse(const Response& answer)
{
    const bool deleted = answer::isAccepted(answer);
    errorCode = deleted ? 0 : answer.status == 404 ? 1 : 2;
    state = deleted ? OK : FAILED;
    finished = true;
}

Get::Get(std::string entity, std::string id)
    : SearchBase(getApiUrl() + kDbQueryPath), entity(std::move(entity)), id(std::move(id))
{
    // Nothing of it changes until it is sent: the body is made at once.
    JsonBody document;
    document.text("action", "search").text("entity", this->entity).text("game_version", gameVersion);
    body = document.node("body", JsonBody::termQuery("_id", this->id)).str();
}

GetFromUser::GetFromUser(std::string entity, std::string userId, int32_t from, int32_t size)
    : SearchBase(getApiUrl() + kDbQueryPath), entity(std::move(entity)), userId(std::move(userId)), from(from),
      size(size)
{
}

void GetFromUser::prepare()
{
    if (userId == "me") userId = preferences::getFromPreferences(KEY_KIVID, "");
    // The form in which stored records name their owner.
    userId = qz::tools::strings::replaceAll(userId, "-", "__");
    JsonBody document;
    document.text("action", "search").text("entity", entity).number("from", from).number("size", size);
    document.text("game_version", gameVersion).node("body", JsonBody::termQuery("kivid", userId));
    body = document.str();
    ApiRequest::prepare();
}

IncrementField::IncrementField(std::string entity, std::string id, std::string field, int32_t value)
    : ApiRequest(getApiUrl() + "/db/incrementfield"), entity(std::move(entity)), id(std::move(id)),
      field(std::move(field)), value(value)
{
}

void IncrementField::prepare()
{
    body = JsonBody().text("entity", entity).text("id", id).text("field", field).number("value", value).str();
    ApiRequest::prepare();
}

void IncrementField::onResponse(const Response& answer)
{
    const bool counted = answer::isAccepted(answer);
    errorCode = counted ? 0 : 2;
    state = counted ? OK : FAILED;
    finished = true;
}

} // namespace qz::api::requests::db
