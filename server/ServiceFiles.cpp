// Player files (world maps, thumbnails, avatars), kept in the database beside the records so
// that every service process sees them and an upload is answered only once it is stored.
// A player reads their own files; other players read an avatar and the files of the owner's
// shared worlds, nothing else.

#include "server/JsonFields.h"
#include "server/Service.h"

#include <httplib.h>

#include <cstdint>

using qz::tools::JSONNode;

namespace service {

namespace {

constexpr size_t kFileNameBytes = 128;
constexpr int64_t kMaxFilesPerOwner = 5000;
constexpr const char* kAvatar = "avatar.png";

bool isFileName(const std::string& name)
{
    if (name.empty() || name.size() > kFileNameBytes || name == "." || name == ".." || !fields::isValidUtf8(name)) {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    }
    return true;
}

std::string checkedFileName(const std::string& name)
{
    if (!isFileName(name)) throw ApiError(400, "bad file name");
    return name;
}

// Only types that no browser would run; anything else is served as plain bytes.
std::string servedType(const std::string& stored)
{
    return stored == "image/png" ? stored : "application/octet-stream";
}

} // namespace

void Service::addFileRoutes()
{
    post("/sendplayerfile", Needs::Account, Body::Upload, [this](Call& call) { return sendPlayerFile(call); });
    post("/getplayerfile", Needs::Account, Body::Json, [this](Call& call) {
        const std::string owner = fields::text(call.body.get(), "kivid", 64);
        const std::string name = fields::text(call.body.get(), "filename", kFileNameBytes);
        getPlayerFile(call, owner, name);
        return JsonPtr();
    });
    get(R"(/getplayerfile/([^/]+)/([^/]+))", Needs::Account, [this](Call& call) {
        getPlayerFile(call, call.request.matches[1].str(), call.request.matches[2].str());
        return JsonPtr();
    });
    post("/deleteplayerfile", Needs::Account, Body::Json, [this](Call& call) { return deletePlayerFile(call); });
}

JsonPtr Service::sendPlayerFile(Call& call)
{
    if (!call.request.has_file("file") || !call.request.has_file("filename")) {
        throw ApiError(400, "expected the parts \"file\" and \"filename\"");
    }
    const httplib::MultipartFormData file = call.request.get_file_value("file");
    const std::string name = checkedFileName(call.request.get_file_value("filename").content);
    if (file.content.size() > options.maxUploadBytes) throw ApiError(413, "file too large");
    std::string type = file.content_type.size() <= 64 ? file.content_type : std::string();
    if (!fields::isValidUtf8(type) || type.find('\0') != std::string::npos) type.clear();
    const int64_t size = static_cast<int64_t>(file.content.size());
    // The revision of the world the file belongs to, when the game names one, and the revision
    // of the stored copy it read: an upload of a world's file is versioned as the world is.
    // An upload that names no revision replaces only a file that was never versioned.
    auto numberPart = [&](const char* part) -> std::optional<int64_t> {
        if (!call.request.has_file(part)) return std::nullopt;
        const std::string text = call.request.get_file_value(part).content;
        if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos ||
            std::stoll(text) > INT32_MAX) {
            throw ApiError(400, std::string("bad part \"") + part + "\"");
        }
        return std::stoll(text);
    };
    const std::optional<int64_t> revision = numberPart("revision");
    VersionedWrite write{revision.value_or(0), numberPart("cloud_revision"), call.session.device, true};

    int64_t storedRevision = -1;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        storedRevision = -1;
        // Uploads of one account take turns, so two at once cannot both fit under the quota
        // (SQLite's writes already do; PostgreSQL's need the lock, held to the transaction's end).
        if (database->backend() == Database::Backend::Postgres) {
            sql.query("SELECT pg_advisory_xact_lock(hashtext(?))", {"files:" + call.account()});
        }
        auto replaced = sql.queryOne("SELECT size FROM files WHERE owner = ? AND name = ?", {call.account(), name});
        if (replaced == nullptr &&
            sql.queryInt("SELECT COUNT(*) FROM files WHERE owner = ?", {call.account()}) >= kMaxFilesPerOwner) {
            throw ApiError(403, "too many files");
        }
        // The account's bytes after this upload (the file it replaces no longer counted).
        const int64_t used =
            sql.queryInt("SELECT CAST(COALESCE(SUM(size), 0) AS BIGINT) FROM files WHERE owner = ?", {call.account()});
        const int64_t after = used - (replaced != nullptr ? replaced->getInt(0) : 0) + size;
        if (after > options.fileQuotaBytes) {
            throw ApiError(413, "storage quota exceeded")
                .with("quota", std::to_string(options.fileQuotaBytes))
                .with("used", std::to_string(used));
        }
        if (replaced == nullptr) {
            sql.execute("INSERT INTO files (owner, name, content, content_type, size, updated, revision, writer)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {call.account(), name, Blob{file.content}, type, size, call.now, write.revision, write.writer});
            return;
        }
        std::vector<SqlValue> params{Blob{file.content}, type,         size,           call.now,
                                     write.revision,     write.writer, call.account(), name};
        const std::string condition = revision ? write.replaces(params) : "revision = 0";
        if (sql.execute("UPDATE files SET content = ?, content_type = ?, size = ?, updated = ?, revision = ?,"
                        " writer = ? WHERE owner = ? AND name = ? AND " +
                            condition,
                        params) > 0) {
            return;
        }
        storedRevision =
            sql.queryInt("SELECT revision FROM files WHERE owner = ? AND name = ?", {call.account(), name});
    });
    if (storedRevision >= 0) throw staleWrite(storedRevision, "another copy of the file is stored");
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("path", JSONNode::newString(playerIdForm(call.account()) + "/" + name));
    return answer;
}

void Service::getPlayerFile(Call& call, const std::string& user, const std::string& name)
{
    const std::string owner = accountIdFromClient(user);
    if (!isFileName(name) || owner.empty()) throw ApiError(404, "no such file");
    const std::string path = playerIdForm(owner) + "/" + name;
    std::unique_ptr<SqlRow> row;
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        row.reset();
        const bool readable = owner == call.account() || name == kAvatar ||
                              sql.queryOne("SELECT id FROM records WHERE entity = 'public_worlds' AND owner = ?"
                                           " AND (map_path = ? OR image_path = ?)",
                                           {owner, path, path}) != nullptr;
        // A file the player may not read is answered as one that does not exist.
        if (readable)
            row = sql.queryOne("SELECT content, content_type FROM files WHERE owner = ? AND name = ?", {owner, name});
    });
    if (row == nullptr) throw ApiError(404, "no such file");
    call.response.status = 200;
    call.response.set_header("X-Content-Type-Options", "nosniff");
    call.response.set_content(row->getBytes(0), servedType(row->getText(1)).c_str());
}

JsonPtr Service::deletePlayerFile(Call& call)
{
    const std::string name = checkedFileName(fields::text(call.body.get(), "filename", kFileNameBytes));
    // A file that is already gone counts as deleted: the world's deletion goes on.
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        sql.execute("DELETE FROM files WHERE owner = ? AND name = ?", {call.account(), name});
    });
    return okAnswer();
}

} // namespace service
