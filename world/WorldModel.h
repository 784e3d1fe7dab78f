#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Serializable.h"

// What any piece of shared online content has: its server identity, author, owner account,
// time stamp, rating counters and the revision the cloud synchronisation compares.
class Model : public Serializable {
public:
    Model() = default;
    Model(const Model&) = default;
    Model& operator=(const Model&) = default;
    ~Model() override = default;

    qz::tools::JSONNode* serialize() override;
    // False for a node that is no object (nothing changes then).
    bool deserialize(const qz::tools::JSONNode* node) override;
    virtual const char* getTypeName() const = 0;
    // Identity, owner, flags and counters cleared; the version text stays.
    virtual void reset();

    // The author, else "Guest " and the last five characters of the account id.
    std::string getAuthorName() const;
    // True when the content has no account or the logged-in player's account made it.
    bool isOwnedByCurrentUser() const;

    const std::string& getId() const { return id; }
    void setId(const std::string& text) { id = text; }
    const std::string& getAuthor() const { return author; }
    void setAuthor(const std::string& text) { author = text; }
    const std::string& getAccountId() const { return accountId; }
    void setAccountId(const std::string& text) { accountId = text; }
    int32_t getRevision() const { return revision; }
    void setRevision(int32_t value) { revision = value; }
    // The revision of the cloud record this copy last matched (uploaded or downloaded); -1 when
    // unknown. A cloud record with another revision was changed by another installation since.
    int32_t getCloudRevision() const { return cloudRevision; }
    void setCloudRevision(int32_t value) { cloudRevision = value; }
    const std::string& getVersion() const { return version; }

    double timestamp = 0.0;
    bool featured = false;
    float rating = 0.0f;
    int32_t ratingCount = 0;
    int32_t downloads = 0;
    bool isPublic = false;
    bool readOnly = false;

protected:
    std::string id;
    std::string author;
    std::string accountId;
    std::string version;
    int32_t revision = 0;
    int32_t cloudRevision = -1;
};

// The metadata of a world, kept beside its map as "<title>.meta" and embedded in its board:
// title, description, thumbnail and map files, tags, the play-only mark and the server-side
// records of contests and remakes.
class WorldModel : public Model {
public:
    struct Contest {
        std::string contestId;
        std::string name;
        int32_t votes = 0;
        std::string winnerTag;
    };
    struct Remake {
        std::string worldId;
        std::string author;
    };

    WorldModel() = default;
    // Default record, then the node read (its answer ignored).
    explicit WorldModel(const qz::tools::JSONNode* node);
    WorldModel(const WorldModel&) = default;
    WorldModel& operator=(const WorldModel&) = default;

    qz::tools::JSONNode* serialize() override;
    // False for malformed optional sections (the fields read before stay set) and for a
    // record without thumbnail or map file.
    bool deserialize(const qz::tools::JSONNode* node) override;
    const char* getTypeName() const override { return "world"; }
    // Keeps tags, preset, difficulty, contest and remake contents and the author-won time.
    void reset() override;

    // The program version written into every record: "1.2.3(45)".
    static std::string programVersionText();

    // "<folder>/<title>.meta"; empty without a title. The title is made a safe file name
    // first, so the file always lies inside the folder.
    std::string getMetaPath() const;
    // "<folder>/<last path component>"; empty when the field is empty or its last component is
    // not a safe file name.
    std::string getThumbnailPath() const;
    std::string getMapPath() const;

    void setFolder(const std::string& path) { folder = path; }
    const std::string& getFolder() const { return folder; }
    void setTitle(const std::string& text) { title = text; }
    const std::string& getTitle() const { return title; }
    void setDescription(const std::string& text) { description = text; }
    const std::string& getDescription() const { return description; }
    void setThumbnail(const std::string& file) { thumbnail = file; }
    const std::string& getThumbnail() const { return thumbnail; }
    void setMapFile(const std::string& file) { mapFile = file; }
    const std::string& getMapFile() const { return mapFile; }
    std::string getDifficulty() const { return difficulty; }
    void setDifficulty(const std::string& text) { difficulty = text; }
    std::string getPreset() const { return preset; }
    void setPreset(const std::string& text) { preset = text; }

    bool isPlayOnly() const { return playOnly; }
    // Keeps the "game" tag in step with the flag.
    void setPlayOnly(bool value);
    bool hasTag(const std::string& tag) const;
    // Appends a tag, lower-cased, unless the world has it already.
    void addTag(std::string tag);
    const std::vector<std::string>& getTags() const { return tags; }
    const std::vector<std::string>& getSpecialTags() const { return specialTags; }
    bool hasQuest100Tag() const;
    void setQuest100Tag(bool value);
    // The campaign type of the game modes from the tags (2, "Free", for none of them).
    int32_t getCampaignType() const;
    // A new record for a copy of this world: title, description and tags, and where it came from.
    WorldModel makeRemake() const;

    bool hasContest = false;
    Contest contest;
    bool hasRemake = false;
    Remake remake;
    int32_t questPlayCount = 0;
    int32_t questWinCount = 0;
    bool hasAuthorWonTime = false;
    int32_t authorWonTime = 0;

private:
    std::string folder = "Worlds";
    std::string thumbnail;
    std::string mapFile;
    std::string title;
    std::string description;
    std::string preset;
    bool playOnly = false;
    std::vector<std::string> specialTags;
    std::vector<std::string> tags;
    std::string difficulty = "default";
};
