// The element purchase popup drawn off-screen (EGL) with the game's own catalogue, over a test
// scene and over the element picker of the gameplay scene, as a player opens it from a locked
// card: the element's picture in its frame and the price in gold beside the mana icon. The
// pictures are saved under build/screenshots/store/. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "DrawnGuiFixture.h"
#include "GameplayDrawnFixture.h"
#include "GuiFixture.h"
#include "ShopTestSupport.h"
#include "foundation/GlobalNotifier.h"
#include "gui/AlertOk.h"
#include "gui/editor/EditorScreens.h"
#include "gui/editor/ElementScreen.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/PackScreens.h"
#include "gui/store/ShopScreen.h"
#include "gui/store/StoreScreens.h"
#include "gui/widgets/ElementIcon.h"
#include "platform/RenderFixture.h"
#include "platform/os/OsSystem.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "support/HostScope.h"
#include "support/PickerTabs.h"
#include "world/ElementCategoryDepot.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// The drawn popup of the virus: its picture in the middle of its frame (not the panel's blue),
// and its price in gold with the mana icon beside it. read gives the window pixel at a point of
// a node.
void expectIconAndManaPrice(ElementPurchaseConfirmation* popup,
                            const std::function<testsupport::Pixel(Node*, Vec2)>& read)
{
    Node* icon = popup->getControl("center/MainPanel/Container/Icon");
    ASSERT_NE(icon, nullptr);
    int notPanel = 0;
    for (float dx = -10.0f; dx <= 10.0f; dx += 2.5f) {
        for (float dy = -10.0f; dy <= 10.0f; dy += 2.5f) {
            const testsupport::Pixel p = read(icon, Vec2(dx, dy));
            if (!(p.b > p.r + 60 && p.b > 100)) ++notPanel;
        }
    }
    EXPECT_GT(notPanel, 20) << "the element's picture is drawn";

    auto* cost = popup->getControl<ui::Text>("center/MainPanel/ContainerCost/LabelCost");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->getString(), "2500");
    EXPECT_TRUE(popup->getControl("center/MainPanel/ContainerCost/LabelCost/IconMana")->isVisible());
    int gold = 0;
    float firstGold = -1.0f;
    const Size size = cost->getContentSize();
    for (float x = 0.0f; x < size.width; x += 1.0f) {
        for (float y = 0.0f; y < size.height; y += 2.0f) {
            const testsupport::Pixel p = read(cost, Vec2(x, y));
            if (p.r > 180 && p.g > 160 && p.b < 170) {
                ++gold;
                if (firstGold < 0.0f) firstGold = x;
            }
        }
    }
    EXPECT_GT(gold, 5) << "the price is drawn in gold";
    // The mana icon sits just left of the amount, not across the box from it.
    Node* mana = popup->getControl("center/MainPanel/ContainerCost/LabelCost/IconMana");
    const float iconRight = mana->convertToWorldSpace(Vec2(mana->getContentSize().width, 0)).x;
    const float amountLeft = cost->convertToWorldSpace(Vec2(firstGold, 0)).x;
    EXPECT_GT(amountLeft - iconRight, -2.0f) << "the icon is not drawn over the amount";
    EXPECT_LT(amountLeft - iconRight, 12.0f) << "the icon is beside the amount";
}

class StoreOffersDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        if (!openWindow("store offers")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(false);
        platform::os::setInternetConnectedOverride(1);
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
    }

    void TearDown() override
    {
        if (!view) return;
        platform::os::setInternetConnectedOverride(-1);
        closeWindow();
        Store::setInstance(nullptr);
        store.reset();
        catalogueInPlace.reset();
        catalogueHost.reset();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        storage.reset();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            director->stepFrame(1.0f / 60.0f);
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        }
    }

    // The read-back pixel at a point of a node.
    std::vector<uint8_t> pixelAt(Node* node, Vec2 local)
    {
        const Vec2 at = node->convertToWorldSpace(local);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        return gl::readPixels(int(at.x), int(at.y), 1, 1);
    }

    // The game's own catalogue in the store, for the rest of the test.
    void openTheCatalogue()
    {
        catalogueHost = std::make_unique<guitest::ShopStoreHost>(repository);
        catalogueInPlace = std::make_unique<testsupport::HostScope<StoreHost>>(*catalogueHost);
        store = std::make_unique<guitest::ShopTestStore>();
        Store::setInstance(store.get());
        store->init();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    std::shared_ptr<Profile> profile;
    std::unique_ptr<guitest::ShopStoreHost> catalogueHost;
    std::unique_ptr<testsupport::HostScope<StoreHost>> catalogueInPlace;
    std::unique_ptr<Store> store;
    guitest::TestScene* scene = nullptr;
};

TEST_F(StoreOffersDrawn, TheElementPurchasePopupShowsTheElementAndItsManaPrice)
{
    openTheCatalogue();

    ElementPurchaseConfirmation* popup = ElementPurchaseConfirmation::create("Virus", nullptr);
    ASSERT_NE(popup, nullptr);
    scene->getPopupStack().push(popup);
    frames(60);
    render_test::drawScene(director, scene);
    saveScreenshot("store", "element-purchase-virus");

    expectIconAndManaPrice(popup, [this](Node* node, Vec2 at) {
        const std::vector<uint8_t> p = pixelAt(node, at);
        return testsupport::Pixel{p[0], p[1], p[2], p[3]};
    });
}

// The clones pack as the spawner's offer opens it: the popup's panel holds its title and its
// price button (the panel's blue drawn all around the button), and the spawner's card shows
// the element's sign (a figure and its copy) on its block, not a bare grey square.
TEST_F(StoreOffersDrawn, ThePackPopupHoldsItsPriceButtonAndTheSpawnersCardShowsItsSign)
{
    openTheCatalogue();

    PromoPackScreen* pack = PromoPackScreen::createWithItemId("clones_pack");
    ASSERT_NE(pack, nullptr);
    scene->getPopupStack().push(pack);
    frames(60);
    render_test::drawScene(director, scene);
    saveScreenshot("store", "clones-pack");
    const auto read = [this](Node* node, Vec2 at) {
        const std::vector<uint8_t> p = pixelAt(node, at);
        return testsupport::Pixel{p[0], p[1], p[2], p[3]};
    };
    const auto panelBlue = [](const testsupport::Pixel& p) {
        return std::abs(p.r - 38) < 12 && std::abs(p.g - 70) < 12 && std::abs(p.b - 140) < 12;
    };

    Node* panel = pack->getControl("center/MainPanel3");
    ASSERT_TRUE(panel != nullptr && panel->isVisible());
    for (const char* path : {"center/ButtonPurchase", "center/LabelTitle"}) {
        SCOPED_TRACE(path);
        Node* part = pack->getControl(path);
        ASSERT_NE(part, nullptr);
        const Size size = part->getContentSize();
        // Just outside the part on each side: the panel it lies on.
        const Vec2 around[] = {{size.width / 2, -6.0f},
                               {size.width / 2, size.height + 6.0f},
                               {-6.0f, size.height / 2},
                               {size.width + 6.0f, size.height / 2}};
        for (const Vec2& at : around) {
            EXPECT_TRUE(panelBlue(read(part, at))) << "at (" << at.x << ", " << at.y << ") " << read(part, at);
        }
    }

    // The second card is the spawner's: its picture has the sign's white and yellow.
    Node* scroll = pack->getControl("center/MainPanel3/ContainerMissing/Scroll");
    ASSERT_NE(scroll, nullptr);
    Node* icon = nullptr;
    std::function<void(Node*)> find = [&](Node* node) {
        for (Node* child : node->getChildren()) {
            if (dynamic_cast<ElementIcon*>(child) != nullptr) icon = child->getChildByName("Icon");
            if (icon == nullptr) find(child);
        }
    };
    find(scroll);
    ASSERT_NE(icon, nullptr) << "the spawner's card shows its element's icon";
    int white = 0, yellow = 0, grey = 0;
    const Size box = icon->getContentSize();
    for (float x = 0.5f; x < box.width; x += 1.0f) {
        for (float y = 0.5f; y < box.height; y += 1.0f) {
            const testsupport::Pixel p = read(icon, Vec2(x, y));
            if (p.r > 235 && p.g > 235 && p.b > 235) ++white;
            if (p.r > 220 && p.g > 180 && p.b < 120) ++yellow;
            if (std::abs(p.r - p.g) < 8 && std::abs(p.g - p.b) < 8 && p.r > 90 && p.r < 170) ++grey;
        }
    }
    EXPECT_GT(white, 12) << "the figure of the sign";
    EXPECT_GT(yellow, 5) << "the spark of the sign";
    EXPECT_GT(grey, 200) << "the block the sign is on";
}

// The shop, a pack's popup opened from it and the purchase's result over the pack: the shop is
// still drawn under both (the window differs where the shop is when the shop is hidden).
TEST_F(StoreOffersDrawn, TheShopStaysDrawnUnderAPacksPopupAndThePurchasesResult)
{
    openTheCatalogue();

    ShopScreen* shop = ShopScreen::create();
    ASSERT_NE(shop, nullptr);
    scene->getPopupStack().push(shop);
    frames(60);
    scene->getPopupStack().push(PromoPackScreen::createWithItemId("clones_pack"));
    frames(30);
    ASSERT_NE(AlertOk::tell("Generic/NotAvailable", "Shop/PurchasesUnavailable"), nullptr);
    frames(60);
    render_test::drawScene(director, scene);
    saveScreenshot("store", "purchase-result-over-the-shop");

    EXPECT_GT(pixelsDrawnBy(shop, scene), kWidth * kHeight / 20) << "the shop is drawn under the result";
}

// The picker of a new world's editor, its locked virus card clicked: the purchase popup over it.
class StoreOffersOverThePickerDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        registerEditorScreens();
        registerStoreScreens();
        platform::os::setInternetConnectedOverride(1);
        ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
        categories.setResourcePath("GameResources/Config/elements.json");
        categories.loadJSON();
        ElementScreen::setCategoryMode("Free");
        profile->setLevel(5);
    }

    void TearDown() override
    {
        platform::os::setInternetConnectedOverride(-1);
        GameplayDrawnTest::TearDown();
        Store::setInstance(nullptr);
        store.reset();
        ElementCategoryDepot::getInstance().loadJSON();
    }

    std::unique_ptr<Store> store;
};

TEST_F(StoreOffersOverThePickerDrawn, TheLockedVirusCardOpensItsPurchasePopupWithIconAndPrice)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    guitest::ShopStoreHost host(repository);
    testsupport::HostScope<StoreHost> hostInPlace(host);
    store = std::make_unique<guitest::ShopTestStore>();
    Store::setInstance(store.get());
    store->init();
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);

    click(gameplay->findControl("top/TopBar/Element"));
    step(30);
    auto* picker = dynamic_cast<ElementScreen*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(picker, nullptr) << "the element button opened the picker";
    if (ElementScreen::s_selectedCategory != "life") {
        cocos2d::Node* tab = revealPickerTab(picker, "life");
        ASSERT_NE(tab, nullptr);
        step(2);
        click(tab);
        step(10);
    }
    cocos2d::Node* card = nullptr;
    for (cocos2d::Node* item : picker->getListItems())
        if (item->getName() == "Virus") card = item->getChildByName("ButtonElement");
    ASSERT_NE(card, nullptr) << "no virus card in the picker";
    click(card);
    step(40);
    auto* popup = dynamic_cast<ElementPurchaseConfirmation*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(popup, nullptr) << "the locked card opened the purchase popup";
    EXPECT_EQ(popup->getElement(), "Virus");
    drawFrame();
    saveScreenshot("element-purchase-over-the-picker", "store");

    expectIconAndManaPrice(popup, [this](Node* node, Vec2 at) { return pixelOf(node, at); });
}

} // namespace
