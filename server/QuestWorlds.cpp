/*
 * Puts the quest worlds of a game folder into the database as shared worlds with the daily quest
 * tag, each id once. shareGameQuestWorlds reads the list and its files, looks up which ids have no
 * row in shared_quest_worlds, and shares each of those in a write transaction of its own, so one
 * failure does not hold back the rest. That row, not the record or its tag, marks a world as done,
 * so a tag taken off later stays off after a restart. runDailyQuestCommand lists, adds or removes
 * the same tag on worlds already shared.
 */
#include "server/QuestWorlds.h"

#include "server/JsonFields.h"

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <tuple>
#include <vector>

using qz::tools::JSONNode;

namespace service {

namespace {

namespace stdfs = std::filesystem;

// The LIKE pattern in runDailyQuestCommand spells this tag out, so the two must change together.
constexpr const char* kQuestTag = "quest100";
constexpr const char* kListFile = "quest_worlds.json";
// What one quest world may weigh: the game's worlds of this size are a few kilobytes.
constexpr uintmax_t kMaxFileBytes = 4u << 20;
// The values a list entry may name; an entry with another one is skipped.
const char* const kDifficulties[] = {"default", "easy", "medium", "hard", "special", "special2"};

using JsonPtr = std::unique_ptr<JSONNode>;

std::optional<std::string> readSmallFile(const stdfs::path& path)
{
    std::error_code error;
    const uintmax_t size = stdfs::file_size(path, error);
    // The size is judged before anything is read. A file of exactly 4 MiB (4194304 bytes) still
    // passes, and a missing one ends here through the error code.
    if (error || size > kMaxFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

JsonPtr readJson(const stdfs::path& path)
{
    const std::optional<std::string> text = readSmallFile(path);
    if (!text) return nullptr;
    bool error = false;
    JsonPtr node(JSONNode::parse(*text, &error));
    // Callers look up members straight away, so a text that parses to an array or a plain value is
    // refused like a broken one.
    if (error || node == nullptr || !node->isObject()) return nullptr;
    return node;
}

std::string textMember(const JSONNode* node, const char* key)
{
    const JSONNode* member = node->contains_node_at_key(key) ? node->get(key) : nullptr;
    // A missing member and one that is not a string both give the empty string, which the callers
    // treat as absent.
    return member != nullptr && member->isString() ? member->as_string() : std::string();
}

// One quest world as the service shares it.
struct QuestWorld {
    // Taken from the .meta, not from the file name. It is the key in the database and the stem of
    // the stored file names.
    std::string id;
    std::string difficulty;
    std::string title;
    std::string description;
    // The whole parsed .meta, from which recordBody copies. Being a unique_ptr, it makes the
    // struct movable but not copyable.
    JsonPtr meta;
    std::string map;
    std::string picture;
};

// The world named `file` in the list, with its description, map and thumbnail; none (and a log
// line saying why) when a file is missing or does not read.
std::optional<QuestWorld> readQuestWorld(const stdfs::path& folder, const std::string& file,
                                         const std::string& difficulty)
{
    const auto refuse = [&](const char* why) {
        qz::tools::log("[service] the quest world \"%s\" in %s is not shared: %s", file.c_str(),
                       folder.string().c_str(), why);
        return std::nullopt;
    };
    // Checked before the name becomes part of any path.
    if (!fields::isPlainId(file, 64)) return refuse("its name is not a plain file name");
    QuestWorld world;
    world.meta = readJson(folder / (file + ".meta"));
    if (world.meta == nullptr) return refuse("no readable .meta");
    world.id = textMember(world.meta.get(), "id");
    // With file "a" and a .meta whose id is "b", the world is read from a.map and a.png but stored
    // as "b", with files b.map and b.png.
    if (!fields::isPlainId(world.id, 64)) return refuse("its \"id\" is not a plain id");
    world.title = textMember(world.meta.get(), "title");
    if (world.title.empty()) return refuse("it has no title");
    world.description = textMember(world.meta.get(), "description");
    const std::optional<std::string> map = readSmallFile(folder / (file + ".map"));
    if (!map || map->empty()) return refuse("no readable .map");
    const std::optional<std::string> picture = readSmallFile(folder / (file + ".png"));
    if (!picture || picture->empty()) return refuse("no readable .png thumbnail");
    world.map = *map;
    world.picture = *picture;
    world.difficulty = difficulty;
    return world;
}

// The list's worlds in its order.
std::vector<QuestWorld> readQuestWorlds(const std::string& folder)
{
    std::vector<QuestWorld> worlds;
    const JsonPtr list = readJson(stdfs::path(folder) / kListFile);
    const JSONNode* entries = list != nullptr && list->contains_node_at_key("worlds") ? list->get("worlds") : nullptr;
    if (entries == nullptr || !entries->isArray()) {
        qz::tools::log("[service] %s/%s does not read as {\"worlds\": [...]}: no quest world is shared", folder.c_str(),
                       kListFile);
        return worlds;
    }
    for (const JSONNode* entry : entries->as_array()) {
        if (entry == nullptr || !entry->isObject()) {
            qz::tools::log("[service] %s/%s: an entry that is not an object is skipped", folder.c_str(), kListFile);
            continue;
        }
        const std::string file = textMember(entry, "file");
        std::string difficulty = textMember(entry, "difficulty");
        // A missing difficulty means easy, and so does one that is not a string, since textMember
        // returns empty for both. "default" is a value of its own and has to be written out.
        if (difficulty.empty()) difficulty = "easy";
        if (std::find(std::begin(kDifficulties), std::end(kDifficulties), difficulty) == std::end(kDifficulties)) {
            qz::tools::log("[service] the quest world \"%s\" is not shared: no difficulty \"%s\"", file.c_str(),
                           difficulty.c_str());
            continue;
        }
        // A refused world has been logged already and is left out; the loop goes on with the next
        // entry.
        if (std::optional<QuestWorld> world = readQuestWorld(folder, file, difficulty)) {
            worlds.push_back(std::move(*world));
        }
    }
    return worlds;
}

// The editors' account, made once.
void ensureEditorsAccount(SqlSession& sql, int64_t now)
{
    // This runs inside the transaction that shares a world, so the account and the first world are
    // committed together. An account that exists only has its editor mark set again.
    if (sql.queryOne("SELECT id FROM accounts WHERE id = ?", {std::string(kEditorsAccount)})) {
        sql.execute("UPDATE accounts SET editor = 1 WHERE id = ?", {std::string(kEditorsAccount)});
        return;
    }
    // Its name is kept from players unless one took it before this service shared anything.
    const std::string key = qz::tools::strings::toLower(kEditorsNickname);
    // If a player holds the key, the account is stored with NULL in its place: it still shows the
    // nickname, and the player's key is left alone.
    const bool nameFree = sql.queryOne("SELECT id FROM accounts WHERE nickname_key = ?", {key}) == nullptr;
    sql.execute("INSERT INTO accounts (id, nickname, nickname_key, editor, created) VALUES (?, ?, ?, 1, ?)",
                {std::string(kEditorsAccount), std::string(kEditorsNickname),
                 nameFree ? SqlValue(key) : SqlValue(std::monostate()), now});
}

// The player id form of the editors' account (no "-" in it to write as "__").
std::string editorsPath(const std::string& file)
{
    // The result joins the owner and name columns of a files row, so it must stay in step with
    // what shareQuestWorld inserts there.
    return std::string(kEditorsAccount) + "/" + file;
}

// The record of the world as the gallery and the game read it.
std::string recordBody(const QuestWorld& world)
{
    JsonPtr body(JSONNode::newObject());
    for (const auto& [key, value] : world.meta->as_object()) {
        // The service's own members come from its columns.
        if (key == "id" || key == "_id" || key == "kivid" || key == "timestamp") continue;
        // A deep copy, so that world.meta keeps its own nodes and the body can be built from it
        // again.
        body->addNodeToObject(key, value->deepCopy());
    }
    body->addNodeToObject("author", JSONNode::newString(kEditorsNickname));
    body->addNodeToObject("blob", JSONNode::newString(editorsPath(world.id + ".map")));
    body->addNodeToObject("image", JSONNode::newString(editorsPath(world.id + ".png")));
    body->addNodeToObject("public", JSONNode::newNumber(1));
    body->addNodeToObject("play_only", JSONNode::newNumber(1));
    // The same revision that shareQuestWorld writes into the records and files rows.
    body->addNodeToObject("revision", JSONNode::newNumber(1));
    return JSONNode::toString(body.get());
}

// Shares one world in one transaction; false when it was not (shared before, or its id taken).
bool shareQuestWorld(Database& database, const QuestWorld& world, int64_t now)
{
    return database.transactionValue<bool>(Database::Access::Write, [&](SqlSession& sql) {
        // Looked up again although the caller has just done so: another process, or an earlier
        // list entry with the same id, may have shared the world since.
        if (sql.queryOne("SELECT id FROM shared_quest_worlds WHERE id = ?", {world.id})) return false;
        // An id in use under any entity counts as taken. No mark is written in this case, so the
        // next start tries the world again and logs it again.
        if (sql.queryOne("SELECT id FROM records WHERE id = ?", {world.id})) {
            qz::tools::log("[service] the quest world \"%s\" is not shared: a world with its id exists",
                           world.id.c_str());
            return false;
        }
        // The mark goes first: a second process starting at the same time waits for it here and
        // then finds the world shared.
        if (sql.execute("INSERT INTO shared_quest_worlds (id, shared) VALUES (?, ?) ON CONFLICT (id) DO NOTHING",
                        {world.id, now}) == 0) {
            // No row inserted means the other process has committed its mark. Had it rolled back,
            // the insert would have gone through and the work would continue here.
            return false;
        }
        ensureEditorsAccount(sql, now);
        const std::string owner = kEditorsAccount;
        // The tuples carry pointers to the contents, so the loop does not copy the map and picture
        // into them. The map gets an empty content type.
        for (const auto& [name, bytes, type] :
             {std::tuple{world.id + ".map", &world.map, std::string()},
              std::tuple{world.id + ".png", &world.picture, std::string("image/png")}}) {
            // A file already stored under this owner and name is overwritten but keeps its
            // revision. The records below have no such clause: a clash there fails the transaction
            // and takes the mark back with it.
            sql.execute("INSERT INTO files (owner, name, content, content_type, size, updated, revision)"
                        " VALUES (?, ?, ?, ?, ?, ?, 1) ON CONFLICT (owner, name) DO UPDATE SET"
                        " content = excluded.content, content_type = excluded.content_type, size = excluded.size,"
                        " updated = excluded.updated",
                        {owner, name, Blob{*bytes}, type, static_cast<int64_t>(bytes->size()), now});
        }
        const std::string body = recordBody(world);
        // Lower case throughout, with line breaks keeping title, description and nickname apart.
        const std::string searchText =
            qz::tools::strings::toLower(world.title + "\n" + world.description + "\n" + std::string(kEditorsNickname));
        // The world is stored twice with the same body, once under each entity. Only the
        // public_worlds row carries the tag, as ",quest100,", and the daily quest commands work on
        // that row alone.
        for (const char* entity : {"world", "public_worlds"}) {
            const bool shared = std::string(entity) == "public_worlds";
            sql.execute("INSERT INTO records (entity, id, owner, body, created, updated, search_text, special_tags,"
                        " difficulty, map_path, image_path, revision) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                        {std::string(entity), world.id, owner, body, now, now, searchText,
                         shared ? std::string(",") + kQuestTag + "," : std::string(), world.difficulty,
                         editorsPath(world.id + ".map"), editorsPath(world.id + ".png")});
        }
        return true;
    });
}

// The special tags column ",a,b," as a list, and back.
std::vector<std::string> tagsOf(const std::string& column)
{
    std::vector<std::string> tags;
    for (const std::string& tag : qz::tools::strings::split(column, ',')) {
        // ",a,b," splits into "", "a", "b" and "", and the empty ends are dropped. An empty column
        // gives an empty list.
        if (!tag.empty()) tags.push_back(tag);
    }
    return tags;
}

std::string columnOf(const std::vector<std::string>& tags)
{
    std::string column;
    // Only the first tag gets a leading comma: "a" and "b" become ",a,b,", and no tags give an
    // empty column. With a comma on both sides of each tag, a search for ",quest100," cannot match
    // a longer tag such as "quest1000".
    for (const std::string& tag : tags) column += (column.empty() ? "," : "") + tag + ",";
    return column;
}

} // namespace

std::string defaultQuestWorldsFolder()
{
    std::error_code error;
    // The working directory is tried first, and a folder counts only if it holds the list file.
    const stdfs::path here = stdfs::current_path(error) / "GameResources" / "QuestWorlds";
    if (!error && stdfs::is_regular_file(here / kListFile, error)) return here.string();
    const stdfs::path program = stdfs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Three levels up from the program: /game/build/bin/service leads to
        // /game/GameResources/QuestWorlds.
        const stdfs::path built = program.parent_path().parent_path().parent_path() / "GameResources" / "QuestWorlds";
        if (stdfs::is_regular_file(built / kListFile, error)) return built.string();
    }
    // Empty when neither place has the list; shareGameQuestWorlds then does nothing and returns 0.
    return std::string();
}

int shareGameQuestWorlds(Database& database, const std::string& folder, int64_t now)
{
    if (folder.empty()) return 0;
    // pending points into this vector, so it must stay unchanged until the last loop is done.
    const std::vector<QuestWorld> worlds = readQuestWorlds(folder);
    // Most starts find every world shared: one look before any write. A database fault leaves a
    // world unshared for this start (with a log line), not the service unstarted; the next start
    // shares it.
    std::vector<const QuestWorld*> pending;
    try {
        database.transaction(Database::Access::Read, [&](SqlSession& sql) {
            // Starts afresh if the transaction is run again; otherwise the worlds found by the
            // first attempt would be listed twice.
            pending.clear();
            for (const QuestWorld& world : worlds) {
                if (!sql.queryOne("SELECT id FROM shared_quest_worlds WHERE id = ?", {world.id}))
                    pending.push_back(&world);
            }
        });
    } catch (const DatabaseError& error) {
        qz::tools::log("[service] the quest worlds are not shared: %s", error.what());
        return 0;
    }
    int shared = 0;
    for (const QuestWorld* world : pending) {
        try {
            // False is no fault: the world was shared meanwhile or its id is taken. It is not
            // counted, so the result is the number of worlds newly shared by this call.
            if (!shareQuestWorld(database, *world, now)) continue;
        } catch (const DatabaseError& error) {
            qz::tools::log("[service] the quest world \"%s\" is not shared: %s", world->id.c_str(), error.what());
            continue;
        }
        ++shared;
        qz::tools::log("[service] shared the quest world \"%s\" (%s) as a daily quest", world->id.c_str(),
                       world->title.c_str());
    }
    return shared;
}

bool isDailyQuestCommand(const std::string& command)
{
    return command == "add-daily-quest" || command == "remove-daily-quest" || command == "list-daily-quests";
}

// Returns 0 on success and 1 when no shared world has the id. Any command other than the list and
// add ones is carried out as a removal, so the caller has to check the name with
// isDailyQuestCommand first.
int runDailyQuestCommand(Database& database, const std::string& command, const std::string& world, FILE* out)
{
    if (command == "list-daily-quests") {
        database.transaction(Database::Access::Read, [&](SqlSession& sql) {
            for (const SqlRow& row : sql.query("SELECT id, difficulty, body FROM records WHERE entity = 'public_worlds'"
                                               " AND special_tags LIKE '%,quest100,%' ORDER BY id")) {
                bool error = false;
                const JsonPtr body(JSONNode::parse(row.getText(2), &error));
                // A body that does not parse still gets its line, with an empty title.
                const std::string title =
                    !error && body != nullptr && body->isObject() ? textMember(body.get(), "title") : std::string();
                std::fprintf(out, "%s\t%s\t%s\n", row.getText(0).c_str(), row.getText(1).c_str(), title.c_str());
            }
        });
        return 0;
    }
    const bool add = command == "add-daily-quest";
    const bool found = database.transactionValue<bool>(Database::Access::Write, [&](SqlSession& sql) {
        auto row = sql.queryOne("SELECT special_tags FROM records WHERE entity = 'public_worlds' AND id = ?", {world});
        if (row == nullptr) return false;
        std::vector<std::string> tags = tagsOf(row->getText(0));
        // The tag is taken out in both cases and put back at the end only for an add, so adding
        // twice leaves it there once. From ",quest100,a," an add makes ",a,quest100," and a
        // removal ",a,"; other tags keep their order.
        tags.erase(std::remove(tags.begin(), tags.end(), std::string(kQuestTag)), tags.end());
        if (add) tags.push_back(kQuestTag);
        sql.execute("UPDATE records SET special_tags = ? WHERE entity = 'public_worlds' AND id = ?",
                    {columnOf(tags), world});
        return true;
    });
    if (!found) {
        qz::tools::log("[service] no shared world %s", world.c_str());
        return 1;
    }
    std::fprintf(out, "%s %s\n", world.c_str(), add ? "is a daily quest" : "is no longer a daily quest");
    return 0;
}

} // namespace service
