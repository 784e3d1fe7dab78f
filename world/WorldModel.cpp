/*
 * Reads and writes the metadata records of shared content as JSON and answers questions about
 * them, such as their file paths, owner and campaign type. Model handles the common fields and
 * WorldModel calls it first, then works on the same JSON object. Plain fields are read leniently,
 * a missing or mistyped value becoming empty or 0, while a malformed optional section ends the
 * reading with false. Reading is not undone on failure, so the result must be checked before the
 * record is used. Paths are built on request from the folder and the stored names.
 */
#include "world/WorldModel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Preferences.h"
#include "foundation/Strings.h"

using qz::tools::JSONNode;

namespace {

// A missing key and a value of another type both give empty text, so callers cannot tell them
// apart. The object itself must not be null.
std::string textOf(const JSONNode* object, const char* key)
{
    const JSONNode* node = object->get(key);
    return node != nullptr && node->isString() ? node->as_string() : std::string();
}

// Numbers stored as text are not converted; they count as 0.
double numberOf(const JSONNode* object, const char* key)
{
    const JSONNode* node = object->get(key);
    return node != nullptr && node->isNumber() ? node->as_double() : 0.0;
}

// Counters arrive as doubles: out-of-range values are clamped before the narrowing.
int32_t intOf(const JSONNode* object, const char* key)
{
    // The tests below are negated because every comparison with NaN is false: NaN enters the first
    // branch and becomes 0. A value of 3e9 gives INT32_MAX, and 2.9 is cut to 2.
    const double value = numberOf(object, key);
    if (!(value > -2147483648.0)) return value != value ? 0 : INT32_MIN;
    if (!(value < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

bool flagOf(const JSONNode* object, const char* key)
{
    return qz::tools::json::isNonZero(object->get(key));
}

// Flags are stored as the numbers 1 and 0, not as JSON booleans.
JSONNode* flagNode(bool value)
{
    return JSONNode::newNumber(value ? 1.0 : 0.0);
}

// A file name that a title's safe stem and an extension give (spaces and other scripts
// included): not empty, no separator or control character, not starting with '.' (so never
// "." or ".."), short enough for a file name.
bool isPlainFileName(const std::string& name)
{
    // The limit counts bytes, not characters, so a name in a multi-byte script reaches it sooner.
    if (name.empty() || name.size() > 255 || name[0] == '.') return false;
    return name.find_first_of("/\\:*?\"<>|") == std::string::npos && std::none_of(name.begin(), name.end(), [](char c) {
               // Where char is signed, bytes from 0x80 up would be negative, pass as below 0x20
               // and get names in other scripts refused.
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

// "<folder>/<last path component of the field>", empty when the field is empty or its last
// component cannot name a file here.
std::string fileInFolder(const std::string& folder, const std::string& field, const char* what)
{
    if (field.empty()) return {};
    // Both separators count on every platform: "a/b\\c.png" gives "c.png". A field ending in a
    // separator leaves an empty name, which is refused.
    const size_t slash = field.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? field : field.substr(slash + 1);
    if (!isPlainFileName(name)) {
        qz::tools::log("[WorldModel] refused %s file name \"%s\"", what, name.c_str());
        return {};
    }
    return folder + "/" + name;
}

} // namespace

// ---------------------------------------------------------------- Model

JSONNode* Model::serialize()
{
    // Rating, download count, account id and the featured mark are read by deserialize but not
    // written here, so they do not survive a save and reload.
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("id", JSONNode::newString(id));
    node->addNodeToObject("public", flagNode(isPublic));
    node->addNodeToObject("read_only", flagNode(readOnly));
    node->addNodeToObject("timestamp", JSONNode::newNumber(timestamp));
    // Writes the version of the running program, not the version member, so saving a record marks
    // it with the program that saved it.
    node->addNodeToObject("version", JSONNode::newString(WorldModel::programVersionText()));
    node->addNodeToObject("revision", JSONNode::newNumber(revision));
    node->addNodeToObject("author", JSONNode::newString(author));
    // An unknown revision is left out rather than written as -1; deserialize turns the missing key
    // back into -1.
    if (cloudRevision >= 0) node->addNodeToObject("_cloudRevision", JSONNode::newNumber(cloudRevision));
    return node;
}

bool Model::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) return false;
    // From here on each field is overwritten, also when its key is missing, so nothing of an
    // earlier record remains in this part.
    id = textOf(node, "id");
    author = textOf(node, "author");
    accountId = textOf(node, "kivid");
    version = textOf(node, "version");
    timestamp = numberOf(node, "timestamp");
    rating = static_cast<float>(numberOf(node, "rating"));
    ratingCount = intOf(node, "rating_count");
    downloads = intOf(node, "downloads");
    revision = intOf(node, "revision");
    // Needs its own test for the key, because intOf would give 0, which counts as a known
    // revision.
    cloudRevision = node->contains_node_at_key("_cloudRevision") ? intOf(node, "_cloudRevision") : -1;
    isPublic = flagOf(node, "public");
    readOnly = flagOf(node, "read_only");
    featured = flagOf(node, "featured");
    return true;
}

void Model::reset()
{
    id.clear();
    author.clear();
    accountId.clear();
    isPublic = false;
    readOnly = false;
    featured = false;
    timestamp = 0.0;
    rating = 0.0f;
    ratingCount = 0;
    downloads = 0;
    revision = 0;
    cloudRevision = -1;
}

std::string Model::getAuthorName() const
{
    if (!author.empty()) return author;
    // With fewer than five characters the subtraction below would wrap around and substr would
    // throw.
    if (accountId.size() < 5) return "Guest ";
    return "Guest " + accountId.substr(accountId.size() - 5);
}

bool Model::isOwnedByCurrentUser() const
{
    // The logged-in player's account id is kept in the preferences.
    return accountId.empty() || accountId == preferences::getFromPreferences("api_kivid", "");
}

// ---------------------------------------------------------------- WorldModel

WorldModel::WorldModel(const JSONNode* node)
{
    // Inside a constructor the virtual call reaches this class's version, never one of a derived
    // class. A null node leaves the defaults in place.
    deserialize(node);
}

// Each part is replaced on its own: a missing build number gives "1.2.3(?.?)".
std::string WorldModel::programVersionText()
{
    std::string application = device::getApplicationVersion();
    std::string build = device::getApplicationBuildNumber();
    if (application.empty()) application = "?.?";
    if (build.empty()) build = "?.?";
    return application + "(" + build + ")";
}

JSONNode* WorldModel::serialize()
{
    JSONNode* node = Model::serialize();
    node->addNodeToObject("image", JSONNode::newString(thumbnail));
    node->addNodeToObject("blob", JSONNode::newString(mapFile));
    node->addNodeToObject("platform", JSONNode::newString("Win32"));
    node->addNodeToObject("title", JSONNode::newString(title));
    node->addNodeToObject("description", JSONNode::newString(description));
    node->addNodeToObject("play_only", flagNode(playOnly));
    // Optional values are written only when their flag is set, since deserialize takes the mere
    // presence of the key as the flag.
    if (hasAuthorWonTime) node->addNodeToObject("author_won_time", JSONNode::newNumber(authorWonTime));
    JSONNode* tagList = JSONNode::newArray();
    for (const std::string& tag : tags) tagList->addNodeToArray(JSONNode::newString(tag));
    node->addNodeToObject("tags", tagList);
    if (hasContest) {
        // Votes and winner tag are read from a record but not written back.
        JSONNode* record = JSONNode::newObject();
        record->addNodeToObject("contestId", JSONNode::newString(contest.contestId));
        record->addNodeToObject("name", JSONNode::newString(contest.name));
        node->addNodeToObject("contest", record);
    }
    if (hasRemake) {
        JSONNode* record = JSONNode::newObject();
        record->addNodeToObject("worldId", JSONNode::newString(remake.worldId));
        record->addNodeToObject("author", JSONNode::newString(remake.author));
        node->addNodeToObject("remake", record);
    }
    if (!preset.empty()) node->addNodeToObject("preset", JSONNode::newString(preset));
    return node;
}

bool WorldModel::deserialize(const JSONNode* node)
{
    if (!Model::deserialize(node)) return false;
    // Records without a "version" key use the older, capitalised names for these four fields.
    // Model::serialize always writes the key, so a saved record is read by the newer names.
    const bool oldKind = node->get("version") == nullptr;
    thumbnail = textOf(node, oldKind ? "Thumbnail" : "image");
    mapFile = textOf(node, oldKind ? "World" : "blob");
    title = textOf(node, oldKind ? "Title" : "title");
    description = textOf(node, oldKind ? "Description" : "description");
    playOnly = flagOf(node, "play_only");
    if (const JSONNode* won = node->get("author_won_time")) {
        hasAuthorWonTime = true;
        // The key alone sets the flag; a value that is no number counts as 0.
        authorWonTime = won->isNumber() ? intOf(node, "author_won_time") : 0;
    } else {
        hasAuthorWonTime = false;
    }
    if (const JSONNode* list = node->get("tags")) {
        if (!list->isArray()) return false;
        // Goes through addTag, so tags come out lower-cased and without duplicates. They join the
        // tags the record already has. Special tags below are taken exactly as they stand.
        for (const JSONNode* element : list->as_array())
            addTag(element != nullptr && element->isString() ? element->as_string() : "");
    }
    if (const JSONNode* list = node->get("special_tags")) {
        if (!list->isArray()) return false;
        for (const JSONNode* element : list->as_array())
            specialTags.push_back(element != nullptr && element->isString() ? element->as_string() : "");
    }
    if (const JSONNode* record = node->get("contest")) {
        if (!record->isObject()) return false;
        hasContest = true;
        contest.contestId = textOf(record, "contestId");
        contest.name = textOf(record, "name");
        contest.votes = intOf(record, "votes");
        contest.winnerTag = textOf(record, "winnerTag");
    }
    if (const JSONNode* record = node->get("remake")) {
        if (!record->isObject()) return false;
        hasRemake = true;
        remake.worldId = textOf(record, "worldId");
        remake.author = textOf(record, "author");
    }
    // The counts and the difficulty are read here but not written by serialize.
    questPlayCount = intOf(node, "_questPlayCount");
    questWinCount = intOf(node, "_questWinCount");
    const JSONNode* level = node->get("_difficulty");
    difficulty = level != nullptr && level->isString() ? level->as_string() : "default";
    if (const JSONNode* name = node->get("preset")) {
        if (!name->isString()) return false;
        preset = name->as_string();
    }
    // A title is not required here, though getMetaPath gives no path without one.
    return !thumbnail.empty() && !mapFile.empty();
}

void WorldModel::reset()
{
    Model::reset();
    title.clear();
    description.clear();
    hasContest = false;
    hasRemake = false;
    folder = "Worlds";
    thumbnail.clear();
    mapFile.clear();
    playOnly = false;
    specialTags.clear();
    questPlayCount = 0;
    questWinCount = 0;
}

// The path follows the title, so changing the title changes where the record is looked for.
std::string WorldModel::getMetaPath() const
{
    if (title.empty()) return {};
    return fs::joinPath(folder, qz::tools::strings::safeFileStem(title) + ".meta");
}

std::string WorldModel::getThumbnailPath() const
{
    return fileInFolder(folder, thumbnail, "thumbnail");
}

std::string WorldModel::getMapPath() const
{
    return fileInFolder(folder, mapFile, "map");
}

void WorldModel::setPlayOnly(bool value)
{
    playOnly = value;
    if (value) {
        // The test keeps repeated calls with true from adding the tag twice.
        if (!hasTag("game")) tags.emplace_back("game");
    } else if (auto found = std::find(tags.begin(), tags.end(), "game"); found != tags.end()) {
        tags.erase(found);
    }
}

// Compares exactly. After addTag("Music") the world has "music", and asking for "Music" answers
// false.
bool WorldModel::hasTag(const std::string& tag) const
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void WorldModel::addTag(std::string tag)
{
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF, which bytes above 0x7F could be.
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!hasTag(tag)) tags.push_back(std::move(tag));
}

bool WorldModel::hasQuest100Tag() const
{
    return std::find(specialTags.begin(), specialTags.end(), "quest100") != specialTags.end();
}

void WorldModel::setQuest100Tag(bool value)
{
    if (value) {
        specialTags.emplace_back("quest100");
    } else if (auto found = std::find(specialTags.begin(), specialTags.end(), "quest100"); found != specialTags.end()) {
        specialTags.erase(found);
    }
}

int32_t WorldModel::getCampaignType() const
{
    // The first match wins, so order matters: a world tagged "game" and "music" gives 4, not 5.
    // "game" stands last because setPlayOnly adds it to worlds of any kind. The 12 must equal the
    // number of rows; a row too few would leave a null tag, which cannot become a std::string.
    static const std::array<std::pair<const char*, int32_t>, 12> kTypes = {{
        {"runner", 9},
        {"jobs", 14},
        {"laser", 7},
        {"music", 4},
        {"pixelart", 3},
        {"pacman", 8},
        {"ghostbusters", 6},
        {"shrek", 10},
        {"brainiac", 11},
        {"disasters", 12},
        {"dinosaurs", 13},
        {"game", 5},
    }};
    for (const auto& [tag, type] : kTypes)
        if (hasTag(tag)) return type;
    return 2;
}

WorldModel WorldModel::makeRemake() const
{
    // Starts from a default record, so id, author, map and thumbnail files stay empty and the
    // folder is "Worlds".
    WorldModel copy;
    copy.title = title;
    copy.description = description;
    copy.tags = tags;
    copy.hasRemake = true;
    // Names the direct source: the remake of a remake points to the world it was copied from, not
    // to the first one.
    copy.remake.worldId = id;
    copy.remake.author = author;
    return copy;
}
