#pragma once
// A render layer over a board of the game's own elements, drawn off-screen (EGL) or in a
// window, with its pixels read back. Tests skip where this machine cannot draw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "cocos2d.h"
#include "elements/ParticleBehaviour.h"
#include "platform/RenderFixture.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "modes/GameModeCreate.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/RenderHost.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/ParticleTestElements.h"
#include "support/RenderingConfig.h"
#include "support/TempStorage.h"
#include "support/WindowPicture.h"
#include "world/BackgroundDepot.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace testsupport {

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};
inline std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// The game's elements with their behaviours as at launch (quiet stand-ins for those built
// elsewhere).
inline void useGameElements()
{
    ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
    registerGameElementsAfresh();
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    for (const std::string& name : gameElementNames()) {
        if (!registry->isRegistered(name)) registry->registerFactory(name, [] { return new ParticleBehaviour(); });
    }
}

// Loads a configuration file of the game under its key (the registry is emptied first by the
// fixture).
inline void loadGameConfig(const std::string& file, const std::string& key)
{
    bool failed = false;
    const std::string text = fs::readFileFromBundle("GameResources/Config/" + file, failed);
    ASSERT_FALSE(failed) << file;
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(text, key)) << file;
}

class RenderLayerTest : public ::testing::Test {
protected:
    // Window (or off-screen frame) size; boards are shown whole at the camera's min zoom.
    int width = 384;
    int height = 216;
    uint32_t boardWidth = 160;
    uint32_t boardHeight = 90;

    void SetUp() override
    {
        repository = std::filesystem::current_path().string();
        storage = std::make_unique<testsupport::TempStorage>();
        std::filesystem::current_path(repository); // the game's own resources stay the bundle
        Game::getInstance()->destroyGameMode();
        ThreadsManager::getInstance().stop();
        ConfigManager::clearForTesting();
        loadGameConfig("config_rendering.json", "rendering");
        loadGameConfig("config_rendering_user.json", "rendering-user");
        loadGameConfig("config_ui.json", "ui");
        // The world fills the whole frame (no top bar in these tests).
        ConfigManager::get("ui")->addNodeToObject("render-behind-top-bar-pc", qz::tools::JSONNode::newNumber(1));
        useGameElements();
        installGameRenderHost();
        BackgroundDepot::getInstance().clear();
        qz::tools::srand(4242);
    }

    void TearDown() override
    {
        if (scene != nullptr) {
            scene->release();
            scene = nullptr;
        }
        Game::getInstance()->destroyGameMode();
        if (view != nullptr) {
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            cocos2d::Director::destroyInstance();
            view->release();
            view = nullptr;
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::FileUtils::destroyInstance();
        BackgroundDepot::getInstance().clear();
        RenderHost::install(nullptr);
        ConfigManager::clearForTesting();
        storage.reset();
    }

    // Opens the drawing surface: "egl" (off-screen) or "glfw" (a window). False: skip.
    bool openView(const char* backend)
    {
        cocos2d::Director::destroyInstance();
        view = render_test::openTestView(backend, "render layer test", int(width), int(height), skipReason);
        if (view == nullptr) return false;
        director = cocos2d::Director::getInstance();
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::getInstance()->addSearchPath(repository);
        device::setScreenSizeInPixels(float(view->getFrameSize().width), float(view->getFrameSize().height));
        scene = cocos2d::Scene::create();
        scene->retain();
        director->runWithScene(scene);
        return true;
    }

    // The given mode made the game's, on a board of the fixture's size, its camera at its
    // widest over the window.
    GameBoard* placeMode(GameMode* created)
    {
        Game::getInstance()->setGameMode(created);
        EXPECT_TRUE(created->createGameBoard(int32_t(boardWidth), int32_t(boardHeight)));
        mode = created;
        GameBoard* board = mode->getBoard();
        board->setCamera(mode->getCamera());
        KRVCamera* camera = mode->getCamera();
        camera->setViewport(0.0f, 0.0f, float(view->getFrameSize().width), float(view->getFrameSize().height));
        camera->setBoard(*board);
        camera->setZoom(camera->getMinZoom());
        return board;
    }

    // The editor mode on a board of the fixture's size, its camera showing the whole board.
    GameMode* makeMode(const std::string& backgroundName = "")
    {
        GameBoard* board = placeMode(new GameModeCreate());
        KRVCamera* camera = mode->getCamera();
        camera->setPosition(cocos2d::Vec2(0, 0));
        camera->updateVisibleCells();
        board->getClock().setHour(12);
        if (!backgroundName.empty()) {
            board->getBackground() = BackgroundDepot::getInstance().get(StringHash(backgroundName));
            board->getBackground().changed = true;
        } else {
            board->getBackground() = BackgroundDescription();
            board->getBackground().changed = true;
        }
        return mode;
    }

    // The render layer in the scene ("Render", as the gameplay scene names it).
    GameRender* addRenderLayer()
    {
        GameRender* layer = GameRender::create();
        if (layer != nullptr) {
            layer->setName("Render");
            scene->addChild(layer);
        }
        return layer;
    }

    // Copies the game's backgrounds into storage, as the loading scene does.
    void copyBackgroundsToStorage()
    {
        const std::string bundle = repository + "/GameResources/Graphics/Backgrounds";
        for (const auto& entry : std::filesystem::directory_iterator(bundle)) {
            const std::string target = fs::getStoragePath("Backgrounds/" + entry.path().filename().string());
            std::filesystem::create_directories(std::filesystem::path(target).parent_path());
            std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
        }
    }

    // An entity of the type placed at (x, y) on the mode's board, joined at once and told that
    // the board is ready; null (with a failure) when it cannot be made.
    Entity* placeEntity(const char* type, float x, float y)
    {
        EntityManager* manager = mode->getBoard()->getEntityManager();
        Entity* entity = manager->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        manager->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }
    // The entities' own steps, then the grid told what the camera sees.
    void tickEntities()
    {
        EntityManager* manager = mode->getBoard()->getEntityManager();
        manager->update(1.0f / 60.0f, false);
        manager->flushPending();
        manager->rebucketAll();
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }

    // Whole frames of the director (timers, visit, commands, buffer swap) with a fixed dt.
    void step(int frames, float dt = 1.0f / 60.0f) { director->stepFrames(frames, dt); }

    // One frame drawn and kept for reading back: begin (viewport, clear), visit, the queued
    // commands, no buffer swap.
    void drawFrame()
    {
        cocos2d::DrawDelegate* delegate = director->getDrawDelegate();
        ASSERT_NE(delegate, nullptr);
        delegate->beginFrame();
        director->pushMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        scene->visit(delegate->getRenderer(), cocos2d::Mat4::IDENTITY, 0);
        director->popMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        delegate->endFrame();
        glFinish();
    }

    // Window pixels of a rectangle, row by row from the bottom.
    std::vector<Pixel> read(int x, int y, int w, int h) const
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
        const std::vector<uint8_t> bytes = cocos2d::gl::readPixels(x, y, w, h);
        std::vector<Pixel> pixels;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }
    Pixel pixel(int x, int y) const { return read(x, y, 1, 1).front(); }

    // The window pixel that shows a board cell's centre.
    Pixel cellPixel(uint32_t x, uint32_t y) const
    {
        const cocos2d::Vec2 at = mode->getCamera()->worldToScreen(cocos2d::Vec2(float(x) + 0.5f, float(y) + 0.5f));
        return pixel(int(at.x), int(at.y));
    }

    // Saves the window's picture below build/screenshots/<suite>/.
    void saveScreenshot(const std::string& name, const std::string& suite = "GameRender") const
    {
        saveWindowPicture(repository, suite, name);
    }

    std::string repository;
    std::unique_ptr<testsupport::TempStorage> storage;
    cocos2d::GLViewImpl* view = nullptr;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
    GameMode* mode = nullptr;
    std::string skipReason;
};

// The game's own entities drawn over a board, by default a small one (a cell is eight pixels of
// the frame; a test may set another size in its constructor): the component factories and the
// shipped entity templates.
class EntitiesDrawnTest : public RenderLayerTest {
protected:
    EntitiesDrawnTest()
    {
        boardWidth = 48;
        boardHeight = 27;
    }
    void SetUp() override
    {
        RenderLayerTest::SetUp();
        registerGameFactories();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    void TearDown() override
    {
        RenderLayerTest::TearDown();
        EntityNodeDepot::getInstance().clear();
    }

    // The editor's board in the off-screen frame with a stone floor three rows high and the
    // render layer over it, the background off; false where this machine cannot draw.
    bool openStoneFloor()
    {
        if (!openView("egl")) return false;
        makeMode();
        GameRender* layer = addRenderLayer();
        if (layer == nullptr) return false;
        layer->backgroundEnabled = 0;
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < int(boardWidth); ++x) grid->addParticle(uint32_t(x), uint32_t(y), StringHash("Stone"));
        return true;
    }
    EntityManager* manager() const { return mode->getBoard()->getEntityManager(); }
};

} // namespace testsupport
