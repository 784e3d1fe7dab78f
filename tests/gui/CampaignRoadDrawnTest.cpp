// The play menu and the first campaign's map drawn off-screen (EGL) over the main menu: the
// campaign's card with its picture, the map with the marker standing on its stage, the level
// detail with its world's picture, the campaign detail's cover and the loading screen's avatar;
// every campaign's map over the play menu, which nothing of shows through. Pictures are saved
// under build/screenshots/campaign/. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "foundation/FileSystem.h"
#include "gui/campaign/CampaignDetail.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/LoadingScreen.h"
#include "gui/campaign/PlayModeScreen.h"
#include "platform/RenderFixture.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "store/StoreHost.h"
#include "2d/Layer.h"
#include "support/TempStorage.h"

using namespace cocos2d;

namespace {

const char* const kDrawnCampaign = "1 - First Steps";

struct RoadPixel {
    int r, g, b;
};

class RoadDrawnStoreHost : public StoreHost {
public:
    std::string readDocument(const std::string& name, bool& failed) override
    {
        failed = name != "campaigns.campaigns_prices";
        return failed ? std::string() : fs::readFile(prices, failed);
    }
    std::string prices;
};

class CampaignRoadDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        if (!openWindow("campaign road")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(false);
        profile = Profile::createDefault();
        profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", true);
        profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
        profile->unlockCampaign(kDrawnCampaign, false);
        ProfileManager::getInstance().setCurrentProfile(profile);
        host.prices = repository + "/GameResources/Config/campaigns.json";
        StoreHost::set(&host);
        for (const char* file : {"campaign.meta", "path.json", "thumbnail.png"}) {
            const std::string relative = std::string("Story/") + kDrawnCampaign + "/" + file;
            storage->writeStorageFile(relative,
                                      testsupport::TempStorage::readAll(repository + "/GameResources/" + relative));
        }
        // The screens open over the main menu, as the player opens them; its featured campaign
        // stays hidden, as the running menu keeps it.
        scene = guitest::TestScene::create(nullptr, "MainMenuPC");
        ASSERT_NE(scene, nullptr);
        if (Node* featured = scene->getControl("top_left/Feature")) featured->setVisible(false);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
    }
    void TearDown() override
    {
        if (!view) return;
        closeWindow();
        StoreHost::set(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        storage.reset();
    }

    RoadPixel pixelAt(Node* node, Vec2 local)
    {
        const Vec2 at = node->convertToWorldSpace(local);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p = gl::readPixels(int(at.x), int(at.y), 1, 1);
        return {p[0], p[1], p[2]};
    }
    void show(BasePopup* popup, const std::string& name)
    {
        scene->getPopupStack().push(popup);
        director->stepFrames(90, 1.0f / 60.0f);
        render_test::drawScene(director, scene);
        saveScreenshot("campaign", name);
    }

    // The campaign's map after its first two stages were won, drawn and saved as `picture`.
    CampaignMap* openMapWithTwoStagesWon(const std::string& picture)
    {
        profile->setCampaignProgress(kDrawnCampaign, 1);
        CampaignMap::campaignName = kDrawnCampaign;
        CampaignMap* map = CampaignMap::create();
        if (map != nullptr) show(map, picture);
        return map;
    }

    std::shared_ptr<Profile> profile;
    RoadDrawnStoreHost host;
    guitest::TestScene* scene = nullptr;
};

TEST_F(CampaignRoadDrawn, TheCampaignCardShowsItsPictureAndItsTitle)
{
    PlayModeScreen* menu = PlayModeScreen::create(1);
    ASSERT_NE(menu, nullptr);
    show(menu, "play-menu");
    ASSERT_FALSE(menu->getCards().empty());
    Node* thumbnail = menu->getCards().front()->getChildByName("Container")->getChildByName("Thumbnail");
    ASSERT_NE(thumbnail, nullptr);
    // The sky of the campaign's picture above its centre, the card's blue beside it.
    const RoadPixel sky = pixelAt(thumbnail, Vec2(-30, 20));
    EXPECT_NEAR(sky.r, 120, 25);
    EXPECT_NEAR(sky.g, 180, 25);
    EXPECT_GT(sky.b, 200);
    const RoadPixel card = pixelAt(menu->getCards().front(), Vec2(8, 100));
    EXPECT_LT(card.r, 90);
    EXPECT_GT(card.b, card.r + 30);
}

TEST_F(CampaignRoadDrawn, TheMarkerStandsOnItsStageOnTheMap)
{
    CampaignMap* map = openMapWithTwoStagesWon("map");
    ASSERT_NE(map, nullptr);
    Node* center = map->getControl("center");
    ASSERT_NE(center, nullptr);
    // The map's grass away from the road, the stage's gold disc, and the marker's white robe
    // above the stage it stands on.
    const RoadPixel grass = pixelAt(center, Vec2(-100, 200));
    EXPECT_GT(grass.g, grass.r + 40);
    EXPECT_GT(grass.g, grass.b + 40);
    Node* stage = map->getControl("center/Map/Stage03");
    ASSERT_NE(stage, nullptr);
    const RoadPixel gold = pixelAt(stage, Vec2(8, 22));
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 150);
    EXPECT_LT(gold.b, 110);
    const Vec2 marker = map->getMarkerPosition();
    const RoadPixel robe = pixelAt(center, marker + Vec2(0, 10 + 2 * (11 - 12.5f)));
    EXPECT_GT(robe.r, 170);
    EXPECT_GT(robe.b, 220) << "the marker's robe at " << marker.x << "," << marker.y;
    EXPECT_FALSE(map->getControl("center/Map/Stage04")->isVisible());
}

TEST_F(CampaignRoadDrawn, WonStagesCarryATickAndTheNextStageNone)
{
    CampaignMap* map = openMapWithTwoStagesWon("map-won-stages");
    ASSERT_NE(map, nullptr);
    // The tick's white stroke and green disc over the upper right rim of a stage's button: the
    // gold disc, its brown rim and the map around hold neither white nor that green.
    auto tickPixels = [&](const char* stage, bool& green) {
        Node* button = map->getControl(std::string("center/Map/") + stage);
        EXPECT_NE(button, nullptr) << stage;
        if (button == nullptr) return 0;
        int white = 0;
        green = false;
        for (int y = 28; y <= 46; y += 2) {
            for (int x = 28; x <= 46; x += 2) {
                const RoadPixel p = pixelAt(button, Vec2(float(x), float(y)));
                if (p.r > 225 && p.g > 225 && p.b > 225) ++white;
                if (p.g > 150 && p.r < 80 && p.b < 110) green = true;
            }
        }
        return white;
    };
    for (const char* won : {"Stage01", "Stage02"}) {
        bool green = false;
        EXPECT_GT(tickPixels(won, green), 2) << won << " was won and shows no tick";
        EXPECT_TRUE(green) << won;
    }
    bool green = false;
    EXPECT_EQ(tickPixels("Stage03", green), 0) << "the stage still to win shows a tick";
    EXPECT_FALSE(green);
}

TEST_F(CampaignRoadDrawn, TheLevelDetailShowsThePictureOfTheLevelsWorldAndItsBadge)
{
    for (const char* file : {"level1.png", "cover.png"}) {
        const std::string relative = std::string("Story/") + kDrawnCampaign + "/" + file;
        storage->writeStorageFile(relative,
                                  testsupport::TempStorage::readAll(repository + "/GameResources/" + relative));
    }
    CampaignLevelDetail::campaignName = kDrawnCampaign;
    CampaignLevelDetail::levelIndex = 0;
    CampaignLevelDetail* detail = CampaignLevelDetail::create();
    ASSERT_NE(detail, nullptr);
    show(detail, "level-detail");
    Node* preview = detail->getControl("center/MainPanel/ContainerWorld/PreviewWorld");
    ASSERT_NE(preview, nullptr);
    // The level's sky above the middle of the picture, its sandy ground below.
    const RoadPixel sky = pixelAt(preview, Vec2(-21, 33));
    EXPECT_NEAR(sky.r, 120, 25);
    EXPECT_GT(sky.b, 200);
    const RoadPixel ground = pixelAt(preview, Vec2(-21, -35));
    EXPECT_GT(ground.r, 150);
    EXPECT_LT(ground.b, 130);
    EXPECT_GT(ground.r, ground.b + 60);
}

TEST_F(CampaignRoadDrawn, TheCampaignDetailShowsItsCoverAndTheLoadingScreenItsAvatar)
{
    const std::string cover = std::string("Story/") + kDrawnCampaign + "/cover.png";
    storage->writeStorageFile(cover, testsupport::TempStorage::readAll(repository + "/GameResources/" + cover));
    CampaignDetail* detail = CampaignDetail::create();
    ASSERT_NE(detail, nullptr);
    detail->setCampaign(kDrawnCampaign);
    show(detail, "campaign-detail");
    Node* holder = detail->getControl("center/MainPanel/ContainerThumbnailCampaign/ThumbnailCampaign");
    ASSERT_NE(holder, nullptr);
    const RoadPixel sky = pixelAt(holder, Vec2(-31, 40));
    EXPECT_NEAR(sky.r, 110, 25);
    EXPECT_GT(sky.b, 200);

    scene->getPopupStack().closeAll();
    LoadingScreen* loading = LoadingScreen::create();
    ASSERT_NE(loading, nullptr);
    loading->setText("Loading...");
    loading->showAvatarFor("Somebody");
    show(loading, "loading");
    // Gaia's green robe somewhere on the line through the avatar, wherever its bob stands.
    Node* anchor = loading->getControl("center/Anchor");
    ASSERT_NE(anchor, nullptr);
    bool robe = false;
    for (int y = -30; y <= 30 && !robe; y += 2) {
        const RoadPixel p = pixelAt(anchor, Vec2(0, float(y)));
        robe = p.g > p.r + 60 && p.g > p.b + 40;
    }
    EXPECT_TRUE(robe) << "no avatar drawn";
}

// Every campaign's map covers the screen it opens over (the play menu with its cards and their
// counters): drawn once over the menu on a black ground and once with the menu gone and a
// magenta ground, without a frame between, the window's pixels are the same. A see-through
// pixel of a map picture, or a map smaller than the window, would let the ground through.
TEST_F(CampaignRoadDrawn, NothingOfTheScreenBelowShowsThroughAnyCampaignMap)
{
    std::vector<std::string> campaigns;
    for (const auto& entry : std::filesystem::directory_iterator(repository + "/GameResources/Story"))
        if (entry.is_directory() && CampaignMap::mapsByCampaign().count(entry.path().filename().string()) > 0)
            campaigns.push_back(entry.path().filename().string());
    std::sort(campaigns.begin(), campaigns.end());
    ASSERT_GE(campaigns.size(), 8u) << "the shipped campaigns, each with its map";

    auto* ground = LayerColor::create(Color4B(0, 0, 0, 255));
    ASSERT_NE(ground, nullptr);
    scene->addChild(ground, -100);
    Node* sceneLayout = scene->getChildByName("Layer");
    auto windowPixels = [] {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        return gl::readPixels(0, 0, kWidth, kHeight);
    };
    for (const std::string& campaign : campaigns) {
        for (const char* file : {"campaign.meta", "path.json", "thumbnail.png"}) {
            const std::string relative = "Story/" + campaign + "/" + file;
            if (std::filesystem::exists(repository + "/GameResources/" + relative))
                storage->writeStorageFile(relative,
                                          testsupport::TempStorage::readAll(repository + "/GameResources/" + relative));
        }
        profile->unlockCampaign(campaign, false);
    }
    PlayModeScreen* menu = PlayModeScreen::create(1);
    ASSERT_NE(menu, nullptr);
    scene->getPopupStack().push(menu);
    director->stepFrames(10, 1.0f / 60.0f);
    for (const std::string& campaign : campaigns) {
        SCOPED_TRACE(campaign);
        CampaignMap::campaignName = campaign;
        CampaignMap* map = CampaignMap::create();
        ASSERT_NE(map, nullptr);
        scene->getPopupStack().push(map);
        director->stepFrames(20, 1.0f / 60.0f);

        ground->setColor(Color3B(0, 0, 0));
        render_test::drawScene(director, scene);
        std::string slug;
        for (char c : campaign.substr(campaign.find(" - ") + 3))
            slug +=
                std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c))) : '-';
        saveScreenshot("campaign", "map-" + slug + "-over-the-play-menu");
        const std::vector<uint8_t> overTheMenu = windowPixels();

        menu->setVisible(false);
        if (sceneLayout != nullptr) sceneLayout->setVisible(false);
        ground->setColor(Color3B(255, 0, 255));
        render_test::drawScene(director, scene);
        const std::vector<uint8_t> overMagenta = windowPixels();
        menu->setVisible(true);
        if (sceneLayout != nullptr) sceneLayout->setVisible(true);

        ASSERT_EQ(overTheMenu.size(), overMagenta.size());
        int through = 0;
        int firstX = -1, firstY = -1;
        for (size_t i = 0; i + 3 < overTheMenu.size(); i += 4) {
            const int d = std::abs(overTheMenu[i] - overMagenta[i]) +
                          std::abs(overTheMenu[i + 1] - overMagenta[i + 1]) +
                          std::abs(overTheMenu[i + 2] - overMagenta[i + 2]);
            if (d <= 3) continue;
            if (through++ == 0) {
                firstX = int(i / 4) % kWidth;
                firstY = kHeight - 1 - int(i / 4) / kWidth;
            }
        }
        EXPECT_EQ(through, 0) << "pixels of the screen below show through the map, the first at " << firstX << ","
                              << firstY << " (from the window's top left)";
        scene->getPopupStack().pop(true);
        director->stepFrames(2, 1.0f / 60.0f);
    }
}

} // namespace
