// World metadata: the ".meta" record read from old and new files, written back, and the file
// paths it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/JSONNode.h"
#include "foundation/Strings.h"
#include "support/LogCapture.h"
#include "world/WorldModel.h"

using qz::tools::JSONNode;

namespace {

// Uses EXPECT because ASSERT returns without a value and does not compile in a function that
// returns one. A bad text therefore marks the test as failed but still goes on to the caller.
std::unique_ptr<JSONNode> parse(const std::string& text)
{
    bool error = false;
    std::unique_ptr<JSONNode> node(JSONNode::parse(text, &error));
    EXPECT_FALSE(error) << text;
    return node;
}

TEST(WorldModelTest, OldFilesReadTheirCapitalisedKeysAndNewFilesTheirOwn)
{
    struct Case {
        const char* text;
        const char* title;
        bool complete;
    };
    // The presence of "version" decides which keys are read: with it, "Title" is ignored and the
    // title stays empty. A record is complete when it names both image and map, so the last case
    // returns false but keeps its title.
    const Case cases[] = {
        {R"({"Title": "Old", "Thumbnail": "a.png", "World": "a.map"})", "Old", true},
        {R"({"version": "1", "Title": "Old", "Thumbnail": "a.png", "World": "a.map"})", "", false},
        {R"({"version": "1", "title": "New", "image": "a.png", "blob": "a.map"})", "New", true},
        {R"({"version": "1", "title": "No map", "image": "a.png"})", "No map", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WorldModel world;
        // The temporary tree lives until the end of the full expression, so it is valid during the
        // call and gone after it.
        EXPECT_EQ(world.deserialize(parse(c.text).get()), c.complete);
        EXPECT_EQ(world.getTitle(), c.title) << "what was read stays read";
    }
    WorldModel world;
    EXPECT_FALSE(world.deserialize(nullptr));
    EXPECT_FALSE(world.deserialize(parse("[1, 2]").get()));
}

TEST(WorldModelTest, MalformedSectionsAreRefusedAndWrongKindsGiveDefaults)
{
    for (const char* section :
         {R"("tags": "laser")", R"("special_tags": {})", R"("contest": [])", R"("remake": "x")", R"("preset": 3)"}) {
        SCOPED_TRACE(section);
        WorldModel world;
        // Image and map are given in every text, so the refusal can come from the malformed
        // section alone.
        EXPECT_FALSE(world.deserialize(
            parse(std::string(R"({"version": "1", "image": "a.png", "blob": "a.map", )") + section + "}").get()));
    }
    WorldModel world;
    // Single values are treated more mildly than sections: one of the wrong kind gives its default
    // and the record still loads. A number does count as a flag, so 2 reads as true, but the
    // string "yes" does not.
    EXPECT_TRUE(world.deserialize(parse(R"({"version": 7, "image": "a.png", "blob": "a.map", "id": 5,
        "public": "yes", "read_only": 2, "revision": 1e12, "rating_count": -1e12, "_difficulty": 4})")
                                      .get()));
    EXPECT_EQ(world.getId(), "");
    EXPECT_FALSE(world.isPublic);
    EXPECT_TRUE(world.readOnly);
    // 1e12 does not fit into 32 bits, and converting it directly would be undefined in C++, so it
    // has to be limited to 2147483647 first.
    EXPECT_EQ(world.getRevision(), INT32_MAX) << "clamped, not undefined";
    EXPECT_EQ(world.ratingCount, INT32_MIN);
    EXPECT_EQ(world.getDifficulty(), "default");
}

TEST(WorldModelTest, TagsAreLowerCaseAndUniqueAndGiveTheCampaignType)
{
    WorldModel world;
    ASSERT_TRUE(world.deserialize(
        parse(R"({"version": "1", "image": "a", "blob": "b", "tags": ["Laser", "laser", "MUSIC", 3]})").get()));
    // "Laser" and "laser" become one tag after lowering, while the 3 is kept as an empty tag and
    // not skipped.
    EXPECT_EQ(world.getTags(), (std::vector<std::string>{"laser", "music", ""}));
    EXPECT_EQ(world.getCampaignType(), 7);

    struct Case {
        std::vector<std::string> tags;
        int32_t type;
    };
    // A combination can have a type of its own: "game" gives 5, but "game" with "runner" gives 9.
    // No tags and an unknown tag both give 2.
    const Case cases[] = {
        {{}, 2},           {{"game"}, 5},       {{"game", "runner"}, 9}, {{"jobs", "laser"}, 14},
        {{"pixelart"}, 3}, {{"dinosaurs"}, 13}, {{"other"}, 2},
    };
    for (const Case& c : cases) {
        WorldModel tagged;
        for (const std::string& tag : c.tags) tagged.addTag(tag);
        EXPECT_EQ(tagged.getCampaignType(), c.type);
    }

    // The play-only state shows up as the tag "game", so setting it twice must not add the tag
    // twice, and clearing it must remove the tag.
    world.setPlayOnly(true);
    world.setPlayOnly(true);
    // The two iterators come from separate calls, so getTags() has to return a reference to one
    // list and not a copy.
    EXPECT_EQ(std::count(world.getTags().begin(), world.getTags().end(), "game"), 1);
    world.setPlayOnly(false);
    EXPECT_FALSE(world.hasTag("game"));
}

TEST(WorldModelTest, WritingKeepsWhatTheFileFormatCarries)
{
    WorldModel world;
    ASSERT_TRUE(world.deserialize(parse(R"({"version": "0", "title": "T", "image": "t.png", "blob": "t.map",
        "kivid": "acc", "featured": 1, "revision": 4, "play_only": 1, "tags": ["a"], "author_won_time": 12,
        "contest": {"contestId": "c1", "name": "Cup", "votes": 9, "winnerTag": "gold"},
        "remake": {"worldId": "w0", "author": "Ann"}, "preset": "Caves", "special_tags": ["quest100"]})")
                                      .get()));
    // Shows that the special tags were read, since further down they must be missing from the
    // written record.
    EXPECT_TRUE(world.hasQuest100Tag());
    std::unique_ptr<JSONNode> written(world.serialize());
    const JSONNode* contest = written->get("contest");
    ASSERT_NE(contest, nullptr);
    // Votes, winner tag, "kivid" and the special tags are accepted on reading but left out on
    // writing, so they do not survive a round trip.
    EXPECT_EQ(contest->get("votes"), nullptr);
    EXPECT_EQ(contest->get("winnerTag"), nullptr);
    EXPECT_EQ(written->get("kivid"), nullptr);
    EXPECT_EQ(written->get("special_tags"), nullptr);
    EXPECT_EQ(written->get("platform")->as_string(), "Win32");
    // The record was read with version "0"; writing stamps the program's own version and does not
    // carry the old one on.
    EXPECT_EQ(written->get("version")->as_string(), WorldModel::programVersionText());
    EXPECT_NE(WorldModel::programVersionText().find('('), std::string::npos);
    EXPECT_EQ(written->get("play_only")->as_double(), 1.0);

    // Read back from the written tree, so these values have passed through both directions.
    WorldModel again;
    ASSERT_TRUE(again.deserialize(written.get()));
    EXPECT_EQ(again.getTitle(), "T");
    EXPECT_EQ(again.getRevision(), 4);
    EXPECT_TRUE(again.isPlayOnly());
    EXPECT_EQ(again.authorWonTime, 12);
    EXPECT_EQ(again.contest.name, "Cup");
    EXPECT_EQ(again.remake.author, "Ann");
    EXPECT_EQ(again.getPreset(), "Caves");

    // A reset keeps the tags (and so the campaign type) and the preset.
    world.addTag("pixelart");
    world.reset();
    EXPECT_TRUE(world.hasTag("pixelart"));
    EXPECT_EQ(world.getPreset(), "Caves");
    EXPECT_EQ(world.getTitle(), "");
    EXPECT_EQ(world.getId(), "");
    EXPECT_FALSE(world.hasContest);

    WorldModel remake = again.makeRemake();
    EXPECT_TRUE(remake.hasRemake);
    EXPECT_EQ(remake.getTitle(), "T");
    EXPECT_EQ(remake.getAccountId(), "");
}

TEST(WorldModelTest, AuthorNamesOfGuests)
{
    WorldModel world;
    world.setAccountId("abc");
    // Three characters are too few for a number, so the prefix stands alone, with its space. The
    // ten-character id below gives its last five, and an author name, once set, goes before both.
    EXPECT_EQ(world.getAuthorName(), "Guest ");
    world.setAccountId("0123456789");
    EXPECT_EQ(world.getAuthorName(), "Guest 56789");
    world.setAuthor("Ann");
    EXPECT_EQ(world.getAuthorName(), "Ann");
}

TEST(WorldModelTest, FilePathsStayInsideTheWorldsFolder)
{
    for (const char* title : {"../../x", "a/b", "..", "C:\\x", "名前", ".hidden", "ok name"}) {
        SCOPED_TRACE(title);
        WorldModel world;
        world.setTitle(title);
        const std::filesystem::path path(world.getMetaPath());
        EXPECT_EQ(path.parent_path(), "Worlds");
        // For a bare ".meta" the standard library reports the whole name as the stem and no
        // extension, so this also fails if a title were reduced to nothing.
        EXPECT_EQ(path.extension(), ".meta");
        EXPECT_NE(path.stem(), "..");
        EXPECT_NE(path.stem().string().front(), '.');
        EXPECT_EQ(world.getTitle(), title) << "the record keeps its title";
    }
    WorldModel untitled;
    untitled.setThumbnail("a.png");
    untitled.setMapFile("a.map");
    EXPECT_EQ(untitled.getMetaPath(), "") << "no title, no file";
    // The map path comes from the map file's name and needs no title, unlike the meta path.
    EXPECT_EQ(untitled.getMapPath(), "Worlds/a.map");
    EXPECT_EQ(qz::tools::strings::safeFileStem("ok name"), "ok name") << "ordinary titles keep their files";
    EXPECT_EQ(qz::tools::strings::safeFileStem(""), "_");
    // The limit keeps a long title within what file systems accept for one name, with room left
    // for the extension.
    EXPECT_LE(qz::tools::strings::safeFileStem(std::string(300, 'x')).size(), 200u);

    // Map and thumbnail names: the last path component, and it must be a plain file name.
    struct Case {
        const char* field;
        const char* path;
    };
    // Both kinds of slash separate components, so a Windows path and a web address each reduce to
    // "w.map". A last component that is empty, ".." or begins with a dot gives no path at all and
    // is not replaced by another name.
    const Case cases[] = {
        {"C:\\Users\\me\\w.map", "Worlds/w.map"},
        {"http://x/y/w.map", "Worlds/w.map"},
        {"Worlds/My first world.map", "Worlds/My first world.map"},
        {"Worlds/名前.png", "Worlds/名前.png"},
        {"Worlds/.hidden", ""},
        {"..", ""},
        {"../..", ""},
        {"dir/..", ""},
        {"dir/", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        WorldModel world;
        world.setMapFile(c.field);
        // The same text goes into both fields, because map and thumbnail must follow the same rule
        // whatever the extension is.
        world.setThumbnail(c.field);
        testsupport::LogCapture log;
        EXPECT_EQ(world.getMapPath(), c.path);
        EXPECT_EQ(world.getThumbnailPath(), c.path);
    }
}

} // namespace
