// The gameplay scene drawn off-screen (EGL) with the real render layer, driven by the mouse: a
// left drag paints sand across an editor world with the game's brush, a right drag erases part
// of it, the game's ticks let the rest fall, a click stamps a world template, and a world reload
// hands the lasers to the new render layer. Pictures go to build/screenshots/GameplayDrawn/.
// Skips without an off-screen GL context.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameModeHost.h"
#include "foundation/Localization.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/tools/GameBoardToolTemplatePlacing.h"
#include "modes/worlds/TemplateDepot.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "progress/Profile.h"
#include "world/ElementCategoryDepot.h"
#include "GameplayDrawnFixture.h"
#include "support/RenderLayerFixture.h"

using testsupport::Pixel;

namespace {

using gameplaytest::sandy;

class GameplayDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        // The game's own brush, whatever an earlier test left registered under its name.
        BoardToolRegistry& registry = BoardToolRegistry::getInstance();
        if (const BoardToolRegistry::Maker* maker = registry.find("Brush")) savedBrush = *maker;
        registry.unregisterFactory("Brush");
        registerBoardTools();
    }

    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        BoardToolRegistry& registry = BoardToolRegistry::getInstance();
        registry.unregisterFactory("Brush");
        if (savedBrush) registry.registerFactory("Brush", savedBrush);
    }

    // Window pixels (y down) of a board point.
    cocos2d::Vec2 window(float x, float y)
    {
        const cocos2d::Vec2 at = mode->getCamera()->worldToScreen(cocos2d::Vec2(x, y));
        return cocos2d::Vec2(at.x, float(height) - at.y);
    }

    // A drag of the mouse button from one board point to another, a frame per move. The tool
    // applies what the pointer went over at its tick; the board itself stands still meanwhile.
    void drag(int button, cocos2d::Vec2 from, cocos2d::Vec2 to, int moves = 12)
    {
        const cocos2d::Vec2 start = window(from.x, from.y);
        view->injectCursorMove(start.x, start.y);
        view->injectMouseButton(button, true, start.x, start.y);
        frameAndToolTick();
        for (int i = 1; i <= moves; ++i) {
            const cocos2d::Vec2 p = from + (to - from) * (float(i) / float(moves));
            const cocos2d::Vec2 w = window(p.x, p.y);
            view->injectCursorMove(w.x, w.y);
            frameAndToolTick();
        }
        const cocos2d::Vec2 end = window(to.x, to.y);
        view->injectMouseButton(button, false, end.x, end.y);
        frameAndToolTick();
    }
    void frameAndToolTick()
    {
        step(1);
        if (GameBoardTool* tool = mode->getTool()) tool->update(1.0f / 22.0f);
    }

    int countSand(uint32_t fromRow = 0, uint32_t toRow = 80)
    {
        ParticleGrid* grid = mode->getBoard()->getGrid();
        int count = 0;
        for (uint32_t y = fromRow; y < toRow && y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x) {
                const Particle* p = grid->getParticle(x, y);
                count += p != nullptr && p->getType() == StringHash("Sand") ? 1 : 0;
            }
        return count;
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) Game::getInstance()->tick(1.0f / 22.0f);
    }

    // The editor's element picker on the free mode's categories from the game's file; null when
    // the gameplay scene or the picker does not open.
    ElementScreen* openFreePicker()
    {
        Gameplay* gameplay = enterGameplay();
        if (gameplay == nullptr) return nullptr;
        registerEditorScreens();
        ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
        categories.setResourcePath("GameResources/Config/elements.json");
        if (!categories.loadJSON()) return nullptr;
        ElementScreen::setCategoryMode("Free");
        gameplay->openElementMenu();
        return dynamic_cast<ElementScreen*>(gameplay->getPopupStack().getTop());
    }

    BoardToolRegistry::Maker savedBrush;
};

TEST_F(GameplayDrawn, SandPaintedWithTheMouseFallsAndTheRightButtonErasesIt)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->getRender(), nullptr) << "the real render layer under bottom_left";
    ASSERT_EQ(Gameplay::getCurrent(), gameplay);
    mode->setTool(GameBoardTool::Brush, 2);
    mode->getTool()->setElement(StringHash("Sand"));

    // Below the band of the view the top bar covers, where the pointer does not paint.
    drag(0, cocos2d::Vec2(20.5f, 40.5f), cocos2d::Vec2(100.5f, 40.5f));
    const int painted = countSand();
    EXPECT_GT(painted, 150) << "a band of sand along the stroke";
    for (uint32_t x : {25u, 60u, 95u}) {
        const Particle* p = mode->getBoard()->getGrid()->getParticle(x, 40);
        EXPECT_TRUE(p != nullptr && p->getType() == StringHash("Sand")) << "sand at " << x << ",40";
    }
    step(2);
    drawFrame();
    saveScreenshot("painted", "GameplayDrawn");
    for (uint32_t x : {25u, 60u, 95u}) {
        const Pixel p = cellPixel(x, 40);
        EXPECT_TRUE(sandy(p)) << "drawn sand at " << x << ",40: " << p;
    }

    // The right button erases along its stroke: the left half of the band goes.
    drag(1, cocos2d::Vec2(12.5f, 40.5f), cocos2d::Vec2(55.5f, 40.5f));
    EXPECT_FALSE(mode->getTool()->isEraseMode()) << "the eraser was only for the drag";
    int left = 0;
    for (uint32_t y = 36; y < 46; ++y)
        for (uint32_t x = 18; x < 52; ++x) left += mode->getBoard()->getGrid()->getParticle(x, y) != nullptr ? 1 : 0;
    EXPECT_EQ(left, 0) << "the eraser cleared its stretch";
    const Particle* kept = mode->getBoard()->getGrid()->getParticle(95, 40);
    EXPECT_TRUE(kept != nullptr && kept->getType() == StringHash("Sand")) << "and only that";
    const int remaining = countSand();
    EXPECT_LT(remaining, painted * 3 / 4);
    step(2);
    drawFrame();
    saveScreenshot("erased", "GameplayDrawn");
    EXPECT_FALSE(sandy(cellPixel(30, 40))) << cellPixel(30, 40);
    EXPECT_TRUE(sandy(cellPixel(95, 40))) << cellPixel(95, 40);

    // The game's ticks let the rest fall to the ground.
    ticks(80);
    EXPECT_EQ(countSand(35, 46), 0) << "the band fell";
    EXPECT_GT(countSand(0, 20), remaining / 2) << "and lies near the floor";
    step(2);
    drawFrame();
    saveScreenshot("fallen", "GameplayDrawn");
    EXPECT_FALSE(sandy(cellPixel(95, 40))) << cellPixel(95, 40);
}

TEST_F(GameplayDrawn, AWorldReloadGivesTheLasersToTheNewRenderLayer)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    GameRender* old = gameplay->getRender();
    ASSERT_NE(old, nullptr);
    old->retain(); // so that the new layer cannot take its address
    int beams[2] = {0, 0};
    auto* first = reinterpret_cast<LaserDrawable*>(&beams[0]);
    auto* second = reinterpret_cast<LaserDrawable*>(&beams[1]);
    old->registerLaser(first);
    old->registerLaser(second);
    gameplay->onGlobalEvent("world_loaded", qz::tools::Any());
    GameRender* now = gameplay->getRender();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    std::vector<LaserDrawable*> lasers;
    now->getLasers(lasers);
    EXPECT_EQ(lasers, (std::vector<LaserDrawable*>{first, second}));
    EXPECT_NE(gameplay->findControl("top/TopBar/Tool"), nullptr) << "the bar was built again";
    EXPECT_EQ(old->getParent(), nullptr);
    old->release();
    now->clearLasers();
}

TEST_F(GameplayDrawn, TheQuickBarShowsItsSlotsWithTheirElements)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    const char* const names[] = {"Sand", "Wood", "Lava"};
    gameplay->getQuickBar().show({StringHash(names[0]), StringHash(names[1]), StringHash(names[2])}, true);
    step(2);
    drawFrame();
    saveScreenshot("quick-bar", "GameplayDrawn");
    const auto& slots = gameplay->getQuickBar().getSlots();
    ASSERT_EQ(slots.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // The slot shows the element's own picture, scaled with the interface and drawn with
        // nearest filtering: inside its opaque part, the pixel under each texel's centre shows
        // that texel or one of its neighbours.
        auto* picture = dynamic_cast<cocos2d::Sprite*>(
            slots[i]->button->getChildByName("Icon")->getChildren().at(0)->getChildByName("Icon"));
        ASSERT_NE(picture, nullptr);
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithImageFile(std::string("GameResources/Graphics/Elements/") + names[i] + ".png"));
        const int w = image.getWidth();
        const int h = image.getHeight();
        EXPECT_FLOAT_EQ(picture->getContentSize().width, float(w)) << "drawn at its own size";
        auto texelAt = [&](int x, int y) { return image.getData() + 4 * (y * w + x); };
        auto near = [](const Pixel& p, const unsigned char* t) {
            return std::abs(int(p.r) - t[0]) <= 8 && std::abs(int(p.g) - t[1]) <= 8 && std::abs(int(p.b) - t[2]) <= 8;
        };
        const cocos2d::Rect& port = view->getViewPortRect();
        int compared = 0;
        int matched = 0;
        for (int iy = 1; iy + 1 < h; ++iy)
            for (int ix = 1; ix + 1 < w; ++ix) {
                bool opaque = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) opaque = opaque && texelAt(ix + dx, iy + dy)[3] == 255;
                if (!opaque) continue;
                const cocos2d::Vec2 at =
                    picture->convertToWorldSpace(cocos2d::Vec2(float(ix) + 0.5f, float(h - iy) - 0.5f));
                const Pixel p =
                    pixel(int(port.origin.x + at.x * view->getScaleX()), int(port.origin.y + at.y * view->getScaleY()));
                bool found = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) found = found || near(p, texelAt(ix + dx, iy + dy));
                ++compared;
                matched += found ? 1 : 0;
                EXPECT_TRUE(found) << "texel " << ix << "," << iy << " drawn as " << p;
            }
        EXPECT_GT(compared, 20) << "the picture has an opaque inside";
        EXPECT_EQ(matched, compared);
    }
}

TEST_F(GameplayDrawn, ATemplateStampedByAClickShowsItsLayerColoursAtItsPlace)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // A 12 x 8 template on a 4-cell grid: red wall below, blue wood above.
    const std::string folder = ::testing::TempDir() + "drawn-template";
    ASSERT_TRUE(fs::createDirectory(folder) || fs::isDirectory(folder));
    const auto writeLayer = [&folder](int index, int fromRow, int toRow, const std::array<uint8_t, 4>& colour) {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = y >= fromRow && y < toRow;
                for (int c = 0; c < 4; ++c) rgba.push_back(inside ? colour[size_t(c)] : 0);
            }
        const std::vector<unsigned char> png = cocos2d::Image::encodePNG(rgba.data(), 12, 8, true);
        return fs::writeFile(std::string(png.begin(), png.end()), folder + "/" + std::to_string(index) + ".png");
    };
    ASSERT_TRUE(writeLayer(0, 4, 8, {220, 40, 40, 255}));
    ASSERT_TRUE(writeLayer(1, 0, 8, {40, 90, 230, 255}));
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> json(qz::tools::JSONNode::parse(
        R"({"properties": {"id": "DrawnHut", "snap": 4}, "layers": [{"type": "Wall"}, {"type": "Wood"}]})", &error));
    ASSERT_FALSE(error);
    TemplateDepot::getInstance().clear();
    ASSERT_TRUE(TemplateDepot::getInstance().add(folder, json.get()));

    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    BoardToolRegistry& registry = BoardToolRegistry::getInstance();
    registry.unregisterFactory("Template");
    registry.registerFactory("Template", [] { return new GameBoardToolTemplatePlacing(); });
    mode->setTool(GameBoardTool::Template, 1);
    mode->getTool()->setElement(StringHash("DrawnHut"));

    // A click at (50.7, 30.2): the template's lower-left corner snaps to (48, 28).
    drag(0, cocos2d::Vec2(50.7f, 30.2f), cocos2d::Vec2(50.7f, 30.2f), 0);
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t y = 28; y < 36; ++y)
        for (uint32_t x = 48; x < 60; ++x) {
            const Particle* p = grid->getParticle(x, y);
            ASSERT_NE(p, nullptr) << x << ", " << y;
            EXPECT_EQ(p->getType(), StringHash(y < 32 ? "Wall" : "Wood")) << x << ", " << y;
        }
    EXPECT_EQ(grid->getParticle(47, 30), nullptr);
    EXPECT_EQ(grid->getParticle(60, 30), nullptr);
    step(2);
    drawFrame();
    saveScreenshot("template", "GameplayDrawn");
    // Drawn in the layers' own colours (the sky behind is blue too, but not this blue).
    const auto near = [](const Pixel& p, int r, int g, int b) {
        return std::abs(int(p.r) - r) < 40 && std::abs(int(p.g) - g) < 40 && std::abs(int(p.b) - b) < 40;
    };
    const auto reddish = [&near](const Pixel& p) { return near(p, 220, 40, 40); };
    const auto bluish = [&near](const Pixel& p) { return near(p, 40, 90, 230); };
    for (uint32_t x : {49u, 53u, 58u}) {
        EXPECT_TRUE(reddish(cellPixel(x, 29))) << "wall at " << x << ",29: " << cellPixel(x, 29);
        EXPECT_TRUE(bluish(cellPixel(x, 34))) << "wood at " << x << ",34: " << cellPixel(x, 34);
    }
    EXPECT_FALSE(reddish(cellPixel(44, 29)) || bluish(cellPixel(44, 29))) << cellPixel(44, 29);
    EXPECT_FALSE(reddish(cellPixel(53, 38)) || bluish(cellPixel(53, 38))) << cellPixel(53, 38);
    TemplateDepot::getInstance().clear();
    mode->setTool(GameBoardTool::Brush, 1);
    registry.unregisterFactory("Template");
    registry.registerFactory("Template", [] { return new GameBoardToolTemplatePlacing(); });
}

} // namespace

// The element picker over the editor: its category tabs and element buttons show their
// pictures, and the element grid stays inside its list.
TEST_F(GameplayDrawn, TheElementPickerShowsItsTabIconsAndElementPictures)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ElementScreen* picker = openFreePicker();
    ASSERT_NE(picker, nullptr);
    ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
    step(2);
    drawFrame();
    saveScreenshot("picker", "GameplayDrawn");

    const float scale = float(width) / director->getWinSize().width;
    // The window pixels around a node's centre.
    auto around = [&](cocos2d::Node* node, int radius) {
        const cocos2d::Size size = node->getContentSize();
        const cocos2d::Vec2 at = node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)) * scale;
        return read(int(at.x) - radius, int(at.y) - radius, 2 * radius, 2 * radius);
    };
    auto count = [](const std::vector<Pixel>& pixels, const std::function<bool(const Pixel&)>& test) {
        int n = 0;
        for (const Pixel& p : pixels) n += test(p) ? 1 : 0;
        return n;
    };
    // The powders tab: a sandy heap on the blue tab.
    cocos2d::Node* powders = nullptr;
    for (cocos2d::Node* item : picker->getTabItems())
        if (item->getName() == "powders") powders = item->getChildByName("Button");
    ASSERT_NE(powders, nullptr);
    EXPECT_GT(count(around(powders, 8), [](const Pixel& p) { return p.r > 180 && p.g > 150 && p.b < 150; }), 8)
        << "the tab's icon";
    // The sand button's picture at the button's left.
    cocos2d::Node* sand = nullptr;
    for (cocos2d::Node* item : picker->getListItems())
        if (item->getName() == "Sand") sand = item->getChildByName("ButtonElement")->getChildByName("IconElement");
    ASSERT_NE(sand, nullptr);
    EXPECT_GT(count(around(sand, 10), [](const Pixel& p) { return sandy(p); }), 10) << "the element's picture";

    // Scrolled to its right end, the first columns lie left of the list: nothing of them
    // shows outside the list's rectangle (the strip left of it looks as before the scroll).
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(picker->getControl("top_left/ScrollElements"));
    ASSERT_NE(list, nullptr);
    // One long tab of every element the free mode lists.
    ElementCategory all;
    all.id = "all";
    for (const auto& [id, category] : categories.modes.at("Free").categories)
        if (category.layout == ElementCategory::LAYOUT_STANDARD)
            all.elements.insert(all.elements.end(), category.elements.begin(), category.elements.end());
    categories.modes.at("Free").categories["all"] = all;
    picker->showElementList("all", true);
    const cocos2d::Vec2 corner = list->convertToWorldSpace(cocos2d::Vec2::ZERO) * scale;
    const int stripX = std::max(0, int(corner.x) - 8);
    const int stripY = int(corner.y) + 20;
    const int stripW = int(corner.x) - stripX;
    ASSERT_GT(stripW, 2);
    step(1);
    drawFrame();
    const std::vector<Pixel> before = read(stripX, stripY, stripW, 200);
    list->jumpToRight();
    ASSERT_LT(picker->getListItems().front()->convertToWorldSpace(cocos2d::Vec2::ZERO).x * scale, corner.x - 100)
        << "the first column is scrolled out to the left";
    step(1);
    drawFrame();
    saveScreenshot("picker-scrolled", "GameplayDrawn");
    const std::vector<Pixel> after = read(stripX, stripY, stripW, 200);
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += std::abs(before[i].r - after[i].r) + std::abs(before[i].g - after[i].g) +
                               std::abs(before[i].b - after[i].b) >
                           60
                       ? 1
                       : 0;
    EXPECT_EQ(changed, 0) << "no button drawn left of the list";
    // The list shows its scroll bar.
    cocos2d::Node* bar = nullptr;
    for (cocos2d::Node* child : list->getProtectedChildren())
        if (child->getName() == "ScrollBar") bar = child;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    categories.loadJSON();
}

namespace {

// The first node of the name under the node, at any depth.
cocos2d::Node* descendant(cocos2d::Node* node, const std::string& name)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (cocos2d::Node* found = descendant(child, name)) return found;
    }
    return nullptr;
}

} // namespace

// The tabs of the campaign sets' entities (vehicles, lasers, siege, dinosaurs, maze) and the
// cards added to the older tabs: each card is listed under its name with its picture loaded,
// and the tab drawn shows the pictures (far more colours than the empty card backs).
TEST_F(GameplayDrawn, TheCampaignSetsTabsShowTheirEntityCards)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ElementScreen* picker = openFreePicker();
    ASSERT_NE(picker, nullptr);
    ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
    const std::pair<const char*, std::vector<const char*>> tabs[] = {
        {"vehicles", {"Tank", "Submarine", "BattleMech", "Helicopter", "Bathysphere", "ReapTire"}},
        {"lasers",
         {"LaserEmitter", "LaserMirror", "LaserLens", "LaserMagnifier", "LaserElbow", "LaserWall", "E.Laser"}},
        {"siege", {"SiegeArcher", "SiegeGuard", "BatteringRam", "Catapult"}},
        {"dinosaurs", {"Triceratops", "Brachiosaurus", "Spinosaurus", "Pachycephalosaurus"}},
        {"maze", {"Pacman", "GhostHouse", "Pellet", "PelletBig", "PacKey", "PacDoor"}},
        {"creatures", {"TreasureBeetle", "Magpie"}},
        {"garden", {"DecoFlowerMix"}},
        {"combat", {"GhostTrap"}},
    };
    const float scale = float(width) / director->getWinSize().width;
    for (const auto& [tab, cards] : tabs) {
        SCOPED_TRACE(tab);
        picker->showAssetList(tab, true);
        step(2);
        drawFrame();
        saveScreenshot(std::string("picker-") + tab, "GameplayDrawn");
        for (const char* card : cards) {
            cocos2d::Node* item = nullptr;
            for (cocos2d::Node* each : picker->getListItems())
                if (each->getName() == card) item = each;
            ASSERT_NE(item, nullptr) << card << " has no card";
            cocos2d::Node* picture = descendant(item, "Thumbnails");
            ASSERT_TRUE(picture != nullptr && picture->getChildrenCount() >= 1) << card << " shows no picture";
        }
        // The first card's picture, read back from the window: the entity's own colours.
        cocos2d::Node* picture = descendant(picker->getListItems().front(), "Thumbnails");
        ASSERT_NE(picture, nullptr);
        const cocos2d::Vec2 at = picture->convertToWorldSpace(cocos2d::Vec2::ZERO) * scale;
        std::set<uint32_t> colours;
        for (const Pixel& p : read(int(at.x) - 40, int(at.y) - 30, 80, 60))
            colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b));
        EXPECT_GT(colours.size(), 12u) << "the first card's picture is drawn";
    }
    categories.loadJSON();
}

// The garden's plants that grow after they are placed (the sunflower, the sapling): their cards
// show them grown, their leaves and flowers filling the card, not the sprout they start as.
TEST_F(GameplayDrawn, TheGardensGrowingPlantsShowThemselvesGrownOnTheirCards)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ElementScreen* picker = openFreePicker();
    ASSERT_NE(picker, nullptr);
    picker->showAssetList("garden", true);
    step(2);
    drawFrame();
    saveScreenshot("picker-garden", "GameplayDrawn");
    const float scale = float(width) / director->getWinSize().width;
    for (const char* card : {"Sunflower", "Sapling"}) {
        SCOPED_TRACE(card);
        cocos2d::Node* item = nullptr;
        for (cocos2d::Node* each : picker->getListItems())
            if (each->getName() == card) item = each;
        ASSERT_NE(item, nullptr) << card << " has no card";
        cocos2d::Node* picture = descendant(item, "Thumbnails");
        ASSERT_TRUE(picture != nullptr && picture->getChildrenCount() >= 1) << card << " shows no picture";
        const cocos2d::Rect box = cocos2d::utils::getCascadeBoundingBox(picture);
        const cocos2d::Vec2 from = box.origin * scale;
        int plant = 0;
        for (const Pixel& p :
             read(int(from.x), int(from.y), int(box.size.width * scale), int(box.size.height * scale))) {
            const bool leaf = p.g > p.r + 30 && p.g > p.b + 30;
            const bool petal = p.r > 200 && p.g > 160 && p.b < 90;
            plant += leaf || petal ? 1 : 0;
        }
        // Grown, a plant covers a few hundred of the card's pixels; its sprout a few dozen.
        EXPECT_GT(plant, 400) << "the plant drawn on the card";
    }
    ElementCategoryDepot::getInstance().loadJSON();
}
