// The shop and the reward popup drawn off-screen (EGL) over a test scene: the shop on its mana
// tab with the catalogue's packs, and a mana trail on its way from the reward to the top bar's
// counter. Pictures are saved under build/screenshots/store/. Skips without an off-screen GL
// context.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "ShopTestSupport.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/store/ShopScreen.h"
#include "platform/RenderFixture.h"
#include "platform/os/OsSystem.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/CurrencyEffects.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "support/HostScope.h"
#include "2d/ParticleSystemQuad.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// Two tests step simulated frames into an off-screen window and judge the result by pixels as well
// as by node state. The fixture owns the profile, an optional store and the scene, and makes the
// profile current before the scene runs. Both tests push a popup on the scene's stack, let
// frames() carry it through its appearance, draw the scene once and save the picture. The colour
// checks then read that drawing back, so they have to follow the draw without further frames in
// between.
struct DrawnPixel {
    int r, g, b;
};

class StoreScreensDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, but googletest still calls TearDown, which
        // therefore tests view before it undoes anything.
        if (!openWindow("store screens")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(false);
        platform::os::setInternetConnectedOverride(1);
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        // These amounts are static and outlive a test, so they are put level with the new profile
        // before a counter can read them.
        CurrencyEffects::setCounterAnimation(true, nullptr);
        CurrencyEffects::setDisplayed(profile->getMana(), profile->getKarma());
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        // In cocos2d runWithScene only queues the scene; the first frame makes it the running one.
        director->stepFrame(1.0f / 60.0f);
    }

    void TearDown() override
    {
        if (!view) return;
        platform::os::setInternetConnectedOverride(-1);
        closeWindow();
        // The global pointer is cleared before the store is destroyed, so it does not dangle in
        // between.
        Store::setInstance(nullptr);
        store.reset();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        storage.reset();
    }

    // Events are delivered after every frame, so what one frame posts is handled before the next.
    // Ninety frames stand for 1.5 seconds.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            director->stepFrame(1.0f / 60.0f);
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        }
    }

    DrawnPixel pixelAtWorld(Vec2 at)
    {
        // The world position is cut to whole numbers and used as a pixel position without scaling,
        // so one world unit has to be one framebuffer pixel.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p = gl::readPixels(int(at.x), int(at.y), 1, 1);
        return {p[0], p[1], p[2]};
    }
    DrawnPixel pixelAt(Node* node, Vec2 local) { return pixelAtWorld(node->convertToWorldSpace(local)); }

    std::shared_ptr<Profile> profile;
    std::unique_ptr<Store> store;
    guitest::TestScene* scene = nullptr;
};

TEST_F(StoreScreensDrawn, TheShopShowsTheManaPacksWithTheManaTabSelected)
{
    guitest::ShopStoreHost host(repository);
    testsupport::HostScope<StoreHost> hostInPlace(host);
    store = std::make_unique<guitest::ShopTestStore>();
    Store::setInstance(store.get());
    store->init();
    // Whatever init posted is delivered before the shop is built.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();

    ShopScreen* shop = ShopScreen::create();
    ASSERT_NE(shop, nullptr);
    scene->getPopupStack().push(shop);
    shop->selectTab(ShopScreen::Mana);
    frames(90);
    render_test::drawScene(director, scene);
    saveScreenshot("store", "shop-mana");
    ASSERT_EQ(scene->getPopupStack().getTop(), shop) << "online, the shop stays";

    // The selected tab wears its marker; the karma tab beside it does not.
    Node* mana = shop->getControl("top_left/Tabs/ButtonMana");
    Node* karma = shop->getControl("top_left/Tabs/ButtonKarma");
    ASSERT_NE(mana, nullptr);
    ASSERT_NE(karma, nullptr);
    // The marker is a gold frame around the button's edge.
    int strongest = 0;
    // The largest score over 13 points counts, so the frame's exact x need not be known. An edge
    // of (230, 180, 60) against (90, 80, 70) scores 140 + 100 + 10 = 250; two equal edges score 0
    // and fail.
    for (float x = -8.0f; x <= 4.0f; x += 1.0f) {
        const DrawnPixel marked = pixelAt(mana, Vec2(x, 25));
        const DrawnPixel plain = pixelAt(karma, Vec2(x, 25));
        strongest = std::max(strongest, (marked.r - plain.r) + (marked.g - plain.g) - (marked.b - plain.b));
    }
    EXPECT_GT(strongest, 100) << "gold on the mana tab's edge only";

    // Three cards: the blue face of each, with the gold price tag below the mana icon.
    for (const char* card : {"top/MenuMana/Pack0", "top/MenuMana/Pack1", "top/MenuMana/Pack2"}) {
        SCOPED_TRACE(card);
        Node* node = shop->getControl(card);
        ASSERT_NE(node, nullptr);
        const DrawnPixel face = pixelAt(node, Vec2(20, 120));
        EXPECT_GT(face.b, face.r + 60);
        // The blue face cannot pass as the tag: with red above 180, the check before would put its
        // blue above 240.
        const DrawnPixel tag = pixelAt(node, Vec2(100 - 48, 36));
        EXPECT_GT(tag.r, 180);
        EXPECT_LT(tag.b, 120);
    }
}

TEST_F(StoreScreensDrawn, AManaTrailFliesBetweenTheRewardAndTheCounter)
{
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    popup->setSingleReward(Reward("mana", 250.0f), Localization::getInstance().get("VideoAds/SingleReward.Title"),
                           Localization::getInstance().get("VideoAds/SingleReward.Text"),
                           Localization::getInstance().get("VideoAds/SingleReward.ButtonDismiss"));
    scene->getPopupStack().push(popup);
    Node* icon = popup->getControl("center/MainPanel/CaseSingleReward/Container/RewardA/ContainerIcon");
    Node* counter = popup->getControl("top/Node/Shop/ContainerMana/LabelManaCount");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(counter, nullptr);
    // Until the popup has appeared, then a little less than half of the trail's flight.
    ParticleSystemQuad* trail = nullptr;
    // Stops at the first frame that shows a trail, so the 20 frames below count from its start.
    // The limit is 120 frames, or two seconds.
    for (int i = 0; i < 120 && trail == nullptr; ++i) {
        frames(1);
        for (Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<ParticleSystemQuad*>(child)) trail = found;
        }
    }
    ASSERT_NE(trail, nullptr) << "the reward flies once the popup has appeared";
    frames(20);
    render_test::drawScene(director, scene);
    saveScreenshot("store", "reward-mid-flight");

    const Vec2 from = icon->getParent()->convertToWorldSpace(icon->getPosition());
    const Vec2 to = counter->getParent()->convertToWorldSpace(counter->getPosition());
    // The trail is a child of the scene, so its position is compared with world positions as it
    // stands.
    const Vec2 at = trail->getPosition();
    EXPECT_GT(at.distance(from), 20.0f) << "the coin has left the reward";
    EXPECT_GT(at.distance(to), 20.0f) << "and has not reached the counter";
    // The two distances add up to the direct one only on the straight line. With 500 between the
    // ends the sum may reach 600, which leaves a curved path about 166 of sideways room at the
    // middle.
    EXPECT_LT(at.distance(from) + at.distance(to), from.distance(to) * 1.2f) << "it flies between them";
    // The bright cyan of the mana particles around the coin.
    int bright = 0;
    // Samples 11 by 11 points, two pixels apart; six bright ones out of 121 are enough.
    for (int dy = -10; dy <= 10; dy += 2) {
        for (int dx = -10; dx <= 10; dx += 2) {
            const DrawnPixel p = pixelAtWorld(at + Vec2(float(dx), float(dy)));
            if (p.g > 150 && p.b > 200 && p.r < p.b) ++bright;
        }
    }
    EXPECT_GT(bright, 5);
    EXPECT_EQ(counter->getParent() != nullptr, true);
    // The balance already holds the 250 while the coin is in the air, so the old amount is the
    // balance less 250.
    EXPECT_EQ(static_cast<ui::Text*>(counter)->getString(), std::to_string(profile->getMana() - 250))
        << "the counter keeps the old amount while the coin flies";
}

} // namespace
