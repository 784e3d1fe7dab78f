// The gameplay scene with the game's own composition (composeGame(), as at launch) in place of
// the fixtures' recording hosts: what entities, story levels, screens and the element picker
// ask of the game is answered by the hosts the program installs. A hero with lives drowns in a
// story level under the arcade screen and the level starts over; a granted extra life shows on
// the screen; the rising score label rises over the board; a switch's interval is set through
// its screen on the live board; a lost runner level counts in the profile; an element locked
// by level moves up in the picker when the player levels up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StoryPlayFixture.h"
#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "components/combat/BeamHost.h"
#include "components/control/Component_Controllable.h"
#include "components/laser/LaserControlHost.h"
#include "components/maze/MazeHost.h"
#include "components/presentation/PresentationHost.h"
#include "components/vehicles/VehicleHost.h"
#include "components/workers/WorkerHost.h"
#include "elements/PuzzleBehaviours.h"
#include "entities/Component.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityHost.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "gui/editor/BatteryScreen.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/widgets/WorldOverlays.h"
#include "modes/GameModePlay.h"
#include "modes/PlayFlow.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "store/StoreHost.h"
#include "support/EventRecorder.h"
#include "world/BackgroundDepot.h"
#include "world/ElementCategoryDepot.h"
#include "world/GameBoard.h"

using namespace cocos2d;

namespace {

const char* const kCampaign = "1 - First Steps";

// The game's hero with a defense of three lives (drowning at once under cover), or of three
// hearts (with two seconds of air), restored by the arcade screen.
std::string heroTemplate(const std::string& type, bool lives)
{
    const std::string air = lives ? "0" : "2";
    const std::string defense = lives ? R"("maxHealth": 1, "lives": 3, "invulnTime": 0, "stunTime": 0)"
                                      : R"("maxHealth": 3, "invulnTime": 0, "stunTime": 0)";
    return R"({"type": ")" + type + R"(", "version": 1,
        "properties": {"z": 0.5, "categories": ["HUMAN", "CONTROLLED", "RESTORABLE"]},
        "components": [
            {"type": "HitBox", "rect": [0, 0, 3, 6]},
            {"type": "Drown", "maxDrownTime": )" +
           air + R"(, "percentage": 0.5},
            {"type": "Defense", )" +
           defense + R"(, "persistence": 0.2, "pauseTime": 0.5},
            {"type": "Controllable"}]})";
}

class ComposedPlay : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        // The controls help of the first arcade screen is seen.
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        // The program's own hosts replace the fixture's, until the test ends: left in place they
        // answer later tests of this program (a workers' world then pushes its banners over a
        // scene that has no layouts for them).
        keep<EntityHost>();
        keep<PresentationHost>();
        keep<WorkerHost>();
        keep<VehicleHost>();
        keep<PlayFlow>();
        keep<LaserControlHost>();
        keep<MazeHost>();
        keep<ProfileHost>();
        keep<BeamHost>();
        keep<GameplayHost>();
        keep<StoreHost>();
        composeGame();
        for (const char* type : {"LivesHero", "HeartsHero"}) {
            bool error = false;
            qz::tools::JSONNode* root = qz::tools::JSONNode::parse(heroTemplate(type, type[0] == 'L'), &error);
            ASSERT_FALSE(error);
            ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
        }
    }

    void TearDown() override
    {
        for (auto restore = restores.rbegin(); restore != restores.rend(); ++restore) (*restore)();
        restores.clear();
        StoryPlayFixture::TearDown();
    }

    // The host in place now is put back when the test ends.
    template <class Host>
    void keep()
    {
        Host* before = &Host::get();
        restores.push_back([before] { Host::set(before); });
    }

    // The story mode on the campaign's first level, under the gameplay scene.
    void startStoryLevel()
    {
        auto* story = new GameModeStory();
        GameMode::setCurrent(story);
        ASSERT_TRUE(story->startStory(kCampaign, 0));
        ASSERT_NE(enter(), nullptr);
        frames(0.3f);
    }

    // A hero placed on the board and taken over: the arcade screen comes on top.
    Entity* takeOver(const char* type, float x, float y)
    {
        Entity* hero = createAnnouncedEntityIn(current()->getBoard()->getEntityManager(), type, x, y);
        EXPECT_NE(hero, nullptr);
        if (hero == nullptr) return nullptr;
        Component_Controllable::get(hero)->requestControlWithoutSave();
        waitUntil([] { return ArcadeScreen::getCurrent() != nullptr; }, 2.0f);
        EXPECT_NE(ArcadeScreen::getCurrent(), nullptr) << "taking control opens the arcade screen";
        return hero;
    }

    static Component_Defense* defenseOf(Entity* hero)
    {
        return dynamic_cast<Component_Defense*>(hero->getComponent(StringHash("Defense")));
    }

    static bool hudShows(const std::string& path)
    {
        ArcadeScreen* screen = ArcadeScreen::getCurrent();
        Node* node = screen != nullptr ? screen->getControl("top_left" + path) : nullptr;
        return node != nullptr && node->isVisible();
    }

    std::vector<std::function<void()>> restores;

    // Fills a block of cells with an element (null: empties it).
    void fill(const char* element, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h)
    {
        ParticleGrid* grid = current()->getBoard()->getGrid();
        for (uint32_t y = y0; y < y0 + h; ++y)
            for (uint32_t x = x0; x < x0 + w; ++x) {
                grid->removeParticleAt(x, y);
                if (element != nullptr) grid->addParticle(x, y, StringHash(element));
            }
    }
};

TEST_F(ComposedPlay, AHeroDrowningInAStoryLevelLosesALifeAndTheLevelStartsOver)
{
    startStoryLevel();
    ASSERT_NE(campaign(), nullptr);
    ASSERT_EQ(campaign()->getRetries(), 0);
    Entity* hero = takeOver("LivesHero", 60.0f, 40.0f);
    ASSERT_NE(hero, nullptr);
    Component_Defense* defense = defenseOf(hero);
    ASSERT_TRUE(defense->usesLivesSystem());
    frames(0.1f);
    EXPECT_TRUE(hudShows("/PacmanLife01")) << "three lives: two more icons";
    EXPECT_TRUE(hudShows("/PacmanLife02"));
    EXPECT_FALSE(hudShows("/PacmanLife03"));

    // Under water: the first drowning hit takes the one heart, and with it a life.
    fill("Water", 56, 36, 12, 14);
    ASSERT_TRUE(waitUntil([&] { return defense->isDead(); }, 2.0f)) << "the hero drowned";
    EXPECT_EQ(defense->getLives(), 2);
    fill(nullptr, 46, 20, 40, 35);
    // The death sequence plays, then the arcade screen lets the lost life end: the level starts
    // over from its setup and the hero is back with full health.
    ASSERT_TRUE(waitUntil([&] { return campaign()->getRetries() == 1; }, 3.0f)) << "the story level did not start over";
    EXPECT_FALSE(defense->isDead());
    EXPECT_EQ(defense->getHealth(), 1.0f);
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr) << "the arcade screen stays";
    EXPECT_GT(screen->getStartDelay(), 0.0f) << "the screen holds the game for the pause time";
    frames(0.1f);
    EXPECT_TRUE(hudShows("/PacmanLife01"));
    EXPECT_FALSE(hudShows("/PacmanLife02")) << "one icon less";
    EXPECT_FALSE(hudShows("/ContainerLife0")) << "no hearts with the lives system";
}

TEST_F(ComposedPlay, AnExtraLifeTheCampaignGrantsIsTakenOnceAndShownAsAHeart)
{
    startStoryLevel();
    Entity* hero = takeOver("HeartsHero", 60.0f, 40.0f);
    ASSERT_NE(hero, nullptr);
    Component_Defense* defense = defenseOf(hero);
    frames(0.1f);
    EXPECT_TRUE(hudShows("/ContainerLife2"));
    EXPECT_FALSE(hudShows("/ContainerLife3")) << "three hearts";

    campaign()->setDefenceFlag(true);
    frames(0.2f);
    EXPECT_EQ(defense->getMaxHealth(), 4.0f) << "the extra life is a fourth heart";
    EXPECT_EQ(defense->getHealth(), 4.0f);
    EXPECT_TRUE(hudShows("/ContainerLife3"));
    EXPECT_TRUE(hudShows("/ContainerLife3/Full"));
    EXPECT_EQ(campaign()->getDefenceValue(), 1) << "below eight hearts more can come";
    frames(0.5f);
    EXPECT_EQ(defense->getMaxHealth(), 4.0f) << "a grant is taken once";
}

TEST_F(ComposedPlay, TheAirBubblesShowTheAirLeftUnderWater)
{
    startStoryLevel();
    Entity* hero = takeOver("HeartsHero", 60.0f, 40.0f);
    ASSERT_NE(hero, nullptr);
    frames(0.1f);
    EXPECT_FALSE(hudShows("/ContainerBubble0")) << "no bubbles in the open air";
    // A glass basin full of water around the hero.
    fill("Glass", 53, 33, 18, 3);
    fill("Glass", 53, 36, 3, 17);
    fill("Glass", 68, 36, 3, 17);
    fill("Water", 56, 36, 12, 16);
    frames(1.0f);
    // About half the air of two seconds is used: the first four of the eight bubbles are left.
    EXPECT_TRUE(hudShows("/ContainerBubble0"));
    EXPECT_TRUE(hudShows("/ContainerBubble2"));
    EXPECT_FALSE(hudShows("/ContainerBubble5"));
    EXPECT_FALSE(hudShows("/ContainerBubble7"));
    fill(nullptr, 46, 20, 40, 35);
    frames(1.5f);
    EXPECT_FALSE(hudShows("/ContainerBubble0")) << "the air came back";
    EXPECT_FALSE(defenseOf(hero)->isDead());
}

TEST_F(ComposedPlay, ScorePointsRiseOverTheBoardAndLeave)
{
    startStoryLevel();
    Entity* hero = current()->getBoard()->getEntityManager()->createEntity(60.0f, 40.0f, "HeartsHero");
    ASSERT_NE(hero, nullptr);
    const int32_t before = profile->getScore();
    hero->addScore(25, true);
    EXPECT_EQ(profile->getScore(), before + 25);
    // Over the world and its bars, in the scene's layout, where a popup opened later covers it.
    Node* overlays = worldOverlayLayer(director->getRunningScene());
    Node* label = overlays->getChildByName("ScoreLabel");
    ASSERT_NE(label, nullptr) << "the label is over the running scene's world";
    auto* text = dynamic_cast<Label*>(label->getChildren().front()->getChildren().front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "+25");
    const Vec2 start = label->getChildren().front()->getPosition();
    step(36); // 0.6 s
    EXPECT_GT(label->getChildren().front()->getPosition().y, start.y) << "it rises";
    step(48);
    EXPECT_EQ(overlays->getChildByName("ScoreLabel"), nullptr) << "and leaves after 1.2 s";
}

TEST_F(ComposedPlay, TheSwitchScreenSetsTheIntervalOfTheSwitchOnTheBoard)
{
    startStoryLevel();
    ParticleGrid* grid = current()->getBoard()->getGrid();
    grid->removeParticleAt(20, 30);
    Particle* cell = grid->addParticle(20, 30, StringHash("Switch"));
    ASSERT_NE(cell, nullptr);
    auto* element = dynamic_cast<SwitchBehaviour*>(cell->getBehaviour());
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->numStepsToElectrify, 32);
    // A tap on the switch asks for its screen, as the board's interaction does.
    EXPECT_TRUE(element->onInteract());
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents(); // the end of the game's tick
    auto* screen = dynamic_cast<BatteryScreen*>(waitForPopup("BatteryScreen", 2.0f));
    ASSERT_NE(screen, nullptr) << "the gameplay scene opened the switch's screen";
    frames(0.5f);
    ASSERT_NE(screen->getToggle(32), nullptr);
    EXPECT_TRUE(screen->getToggle(32)->isSelected());
    clickInPopup(screen, BatteryScreen::togglePath(5));
    EXPECT_EQ(element->numStepsToElectrify, 5) << "the live board's switch pulses every 5 steps";
    EXPECT_FALSE(screen->getToggle(32)->isSelected());
}

TEST_F(ComposedPlay, ALostRunnerWorldCountsInTheProfile)
{
    // A runner world in the editor whose script loses at once.
    Game::getInstance()->destroyGameMode();
    Game::getInstance()->startCreateMode(80, 40);
    ASSERT_NE(enter(), nullptr);
    current()->setCampaignType(GameMode::CAMPAIGN_RUNNER);
    storage->writeStorageFile("GeneralScripts/LoseAtOnce.script", storytest::assembled(R"(
block "setup"
    script/runBlock "fall"
end
block "fall"
    script/defeat "fall"
end
)"));
    testsupport::EventRecorder saves({"profile_save_requested"});
    StoryManager::getInstance().startScript("GeneralScripts/LoseAtOnce.script");
    const int32_t before = profile->runnerDeaths;
    frames(0.5f);
    EXPECT_EQ(profile->runnerDeaths, before + 1) << "one lost runner world";
    saves.dispatch();
    EXPECT_GE(saves.count("profile_save_requested"), 1) << "and a save asked for";

    // A free world's defeat is no runner's.
    current()->setCampaignType(GameMode::CAMPAIGN_FREE);
    StoryManager::getInstance().startScript("GeneralScripts/LoseAtOnce.script");
    frames(0.5f);
    EXPECT_EQ(profile->runnerDeaths, before + 1);
}

TEST_F(ComposedPlay, AnElementLockedByLevelComesForwardWhenThePlayerLevelsUp)
{
    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    ASSERT_TRUE(depot.loadJSON());
    ASSERT_EQ(depot.getUnlockLevel("Battery"), 3);
    profile->setLevel(0);
    const std::vector<std::string> names = {"Battery", "Sand", "Water"};
    EXPECT_EQ(depot.sortElements(names, false), (std::vector<std::string>{"Sand", "Water", "Battery"}))
        << "the battery waits for level 3";
    // Two levels up, the way collected missions raise it.
    MissionTracking& missions = Game::getInstance()->getMissionTracking();
    for (int i = 0; i < 2; ++i) {
        profile->setMissionsToNextLevel(1);
        missions.advanceLevelProgress();
    }
    ASSERT_EQ(profile->getLevel(), 2);
    EXPECT_EQ(depot.sortElements(names, false), names) << "at the player's level 3 it keeps its place";
}

TEST_F(ComposedPlay, ANewBoardTakesABackgroundOfItsWorldsPreset)
{
    // The backgrounds in storage, as the loading scene copies them.
    const std::filesystem::path bundle = std::filesystem::path(repository) / "GameResources/Graphics/Backgrounds";
    for (const auto& file : std::filesystem::directory_iterator(bundle))
        storage->writeStorageFile("Backgrounds/" + file.path().filename().string(),
                                  testsupport::TempStorage::readAll(file.path().string()));
    BackgroundDepot::getInstance().clear();
    const std::vector<std::string> offered = BackgroundDepot::getInstance().getEnabledForPreset("Pixelart");
    ASSERT_EQ(offered, (std::vector<std::string>{"pixelArtGrid", "NightCity"}));

    Game::getInstance()->startCreateMode(60, 40);
    GameMode* mode = current();
    ASSERT_NE(mode, nullptr);
    std::set<std::string> free;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(mode->createGameBoard(60, 40));
        free.insert(mode->getBoard()->getBackground().key);
    }
    EXPECT_EQ(free.count("pixelArtGrid"), 0u) << "a free world never draws an excepted background";
    EXPECT_GT(free.size(), 1u) << "a free world draws among all the others";

    mode->setCampaignType(GameMode::CAMPAIGN_PIXELART);
    std::set<std::string> pixelArt;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(mode->createGameBoard(60, 40));
        pixelArt.insert(mode->getBoard()->getBackground().key);
    }
    EXPECT_EQ(pixelArt, (std::set<std::string>{"pixelArtGrid", "NightCity"}))
        << "a pixel-art world draws among its preset's backgrounds";
}

} // namespace
