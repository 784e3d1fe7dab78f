// The ghost hunt's shipped data: each template makes its component with a sheet holding every
// animation the code plays, the sounds and the boss music are there, and the campaign
// "10 - Ghost Hunt" lists three levels whose worlds and assembled scripts exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"

namespace {

using qz::tools::JSONNode;

// One row ties a template name to the component it must carry and the animations its sheet must
// hold. The first two differ where templates share a component: the three wraith templates all
// carry "Wraith".
struct Shipped {
    const char* type;
    const char* component;
    std::vector<const char*> animations;
};

const std::vector<Shipped>& shippedGhosts()
{
    // Built once and handed out by reference, so the loop in the test can walk the rows without
    // copying their vectors.
    static const std::vector<Shipped> rows = {
        {"GhostTrap", "GhostTrap", {"Idle", "Killing", "Disabled", "DisabledToIdle"}},
        {"VioletWraith", "Wraith", {"Idle", "Captured", "OverKillZone", "Dead"}},
        {"BlueWraith", "Wraith", {"Idle", "Captured", "OverKillZone", "Dead"}},
        {"GreenWraith", "Wraith", {"Idle", "Captured", "OverKillZone", "Dead"}},
        {"Slimer", "Slimer", {"Idle", "Captured", "OverKillZone", "DeactivatedIdle", "Dead"}},
        {"MiniMayhem", "MiniMayhem", {"Idle", "StartPursue", "Attack", "Captured", "OverKillZone", "Dead"}},
        {"GhostBossHand", "GhostBossHand", {"HandIdle", "SwipeAttack", "SlamAttack", "Captured", "HandDeath"}},
        {"GhostBoss", "GhostBoss", {"HeadIdle", "HeadTelegraph", "HeadAttack", "Dead"}},
    };
    return rows;
}

class GhostDataCheck : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        // The templates have to be loaded before a test calls createEntity, because the checks are
        // about the shipped data and not about templates made up here.
        EntityNodeDepot::getInstance().loadFromDisk();
        board = std::make_unique<GameBoard>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a board that
        // could not be sized.
        ASSERT_TRUE(board->reset(200, 120));
    }
    std::unique_ptr<GameBoard> board;
};

} // namespace

TEST_F(GhostDataCheck, EveryGhostIsMadeWithItsComponentAndEveryAnimationItPlays)
{
    for (const Shipped& row : shippedGhosts()) {
        SCOPED_TRACE(row.type);
        Entity* entity = board->getEntityManager()->createEntity(100, 10, row.type);
        // A fatal check leaves the whole test, not just this row, so the rows after a missing
        // template are not looked at until it is back.
        ASSERT_NE(entity, nullptr);
        board->getEntityManager()->flushPending();
        EXPECT_NE(entity->getComponent(StringHash(row.component)), nullptr);
        auto* animation = entitytest::componentOf<Component_Animation>(*entity, "Animation");
        ASSERT_NE(animation, nullptr);
        // One frame is the least that counts, so an animation that is named but empty fails as
        // well. The check is not fatal, so one run reports every name missing from a sheet.
        for (const char* name : row.animations) EXPECT_GE(animation->countFrames(name), 1) << name;
    }
}

TEST_F(GhostDataCheck, TheSoundsAndTheBossMusicAreShipped)
{
    // Only the first entry spells out the pair type. The list takes its element type from it, and
    // the other two braces convert to that type.
    for (const auto& [type, hook] : {std::pair<const char*, const char*>{"GhostTrap", "on_reenable"},
                                     {"VioletWraith", "on_trapped"},
                                     {"GhostBossHand", "on_attack"}}) {
        SCOPED_TRACE(type);
        Entity* entity = board->getEntityManager()->createEntity(100, 10, type);
        ASSERT_NE(entity, nullptr);
        const std::string path = entity->getSfx(hook);
        // The empty path is caught first so that the failure names the sound hook; the file check
        // below would only print a blank path.
        ASSERT_FALSE(path.empty()) << hook;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
    // The path is relative, like the campaign paths below, so the test has to run from the
    // directory that holds GameResources.
    EXPECT_TRUE(std::filesystem::is_regular_file("GameResources/Music/m_campaign_ghostbusters_boss.ogg"));
}

TEST_F(GhostDataCheck, TheCampaignListsItsThreeLevelsWithWorldsAndScripts)
{
    const std::string folder = "GameResources/Story/10 - Ghost Hunt/";
    bool failed = false;
    std::string text = fs::readFile(folder + "campaign.meta", failed);
    ASSERT_FALSE(failed);
    bool error = false;
    std::unique_ptr<JSONNode> meta(JSONNode::parse(text, &error));
    ASSERT_FALSE(error);
    const JSONNode* levels = meta->get("campaign")->get("levels");
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->as_array().size(), 3u);
    for (const JSONNode* level : levels->as_array()) {
        // The filename carries no extension. Folder, name and suffix are joined, so three levels
        // with four suffixes make twelve files to find.
        const std::string name = level->get("filename")->as_string();
        SCOPED_TRACE(name);
        for (const char* suffix : {".map", ".meta", ".script", ".png"})
            EXPECT_TRUE(std::filesystem::is_regular_file(folder + name + suffix)) << suffix;
    }
    for (const char* file : {"campaign.str", "path.json", "cover.png", "thumbnail.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + file)) << file;
    text = fs::readFile("GameResources/Config/campaigns.json", failed);
    ASSERT_FALSE(failed);
    std::unique_ptr<JSONNode> campaigns(JSONNode::parse(text, &error));
    ASSERT_FALSE(error);
    // The row's key is the same text as the campaign's folder name above, so renaming one means
    // renaming the other.
    EXPECT_NE(campaigns->get("10 - Ghost Hunt"), nullptr) << "the campaign list has its row";
}
