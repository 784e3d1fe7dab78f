// The entities' presentation: the Animation step of 1500 entities playing a looping flip-book,
// and the entities pass's drawing of 1500 visible sprites (gather by depth, sort, one quad
// each) off-screen, ended by glFinish. Run from the repository's top folder (the game's own
// templates and sheets are used).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "cocos2d.h"
#include "entities/Component_Animation.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/ThreadsManager.h"
#include "modes/GameModeCreate.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/passes/EntitiesPass.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLHeaders.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

// The number of entities asked for. The results use the size of the list that fill returns, which
// can be smaller.
constexpr int kEntities = 1500;

// Makes the factories and the game's templates available, once for both benchmarks. "Effect_Run"
// comes from the templates loaded here, so this has to run before fill.
void setUpGame()
{
    static bool done = false;
    if (done) return;
    done = true;
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
}

// Fills a manager with looping effects spread over the board; their animations play.
std::vector<Entity*> fill(EntityManager& manager, uint32_t width, uint32_t height)
{
    std::vector<Entity*> entities;
    for (int i = 0; i < kEntities; ++i) {
        // Taking the remainder by the size less 12 leaves a margin at the far edges, so a sprite
        // does not start right at the border. On the 400 x 230 board, i = 11 gives x = 407 % 388 =
        // 19 and y = 583 % 218 = 147.
        const float x = float((i * 37) % (width - 12));
        const float y = float((i * 53) % (height - 12));
        // An entity that could not be created is left out, so the list holds no null pointers. The
        // manager keeps the entities; the list only refers to them.
        if (Entity* e = manager.createEntity(x, y, "Effect_Run")) entities.push_back(e);
    }
    manager.flushPending();
    return entities;
}

void BM_AnimationStep(benchmark::State& state)
{
    setUpGame();
    GameBoard board;
    board.reset(1024, 512);
    std::vector<Component_Animation*> animations;
    // The components are looked up before the timing, so the loop measures update alone. It calls
    // each pointer without a check, so the template has to carry an Animation component.
    for (Entity* e : fill(*board.getEntityManager(), 1024, 512))
        animations.push_back(dynamic_cast<Component_Animation*>(e->getComponent("Animation")));
    for (auto _ : state) {
        for (Component_Animation* animation : animations) animation->update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(animations.size()));
}
BENCHMARK(BM_AnimationStep)->Unit(benchmark::kMicrosecond);

void BM_EntitiesDrawn(benchmark::State& state)
{
    setUpGame();
    // The camera's zoom limits come from the game's rendering settings.
    const std::pair<const char*, const char*> settings[] = {{"rendering", "config_rendering.json"},
                                                            {"rendering-user", "config_rendering_user.json"},
                                                            {"ui", "config_ui.json"}};
    // A file that cannot be read is skipped. This has to be done before getMinZoom is asked for
    // below.
    for (const auto& [key, file] : settings) {
        bool failed = false;
        const std::string text = fs::readFileFromBundle(std::string("GameResources/Config/") + file, failed);
        if (!failed) ConfigManager::LoadConfigManagerFile(text, key);
    }
    ThreadsManager::getInstance().stop();
    cocos2d::registerEngineDrawing();
    ::setenv("QZ_GL_BACKEND", "egl", 1);
    cocos2d::GLViewImpl* view = cocos2d::GLViewImpl::createWithRect("bench", cocos2d::Rect(0, 0, 1152, 648));
    // On a machine without a usable context the benchmark reports itself as skipped instead of
    // stopping the whole run.
    if (view == nullptr) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    // Objects from a create function are autoreleased; retain keeps the view past the next
    // emptying of the pool.
    view->retain();
    view->setDesignResolutionSize(1152, 648, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->setOpenGLView(view);
    director->setProjection();
    installGameRenderHost();
    auto* mode = new GameModeCreate();
    // The board and camera used from here on belong to this mode, so neither may be touched after
    // destroyGameMode at the end.
    Game::getInstance()->setGameMode(mode);
    mode->createGameBoard(400, 230);
    GameBoard* board = mode->getBoard();
    board->setCamera(mode->getCamera());
    KRVCamera* camera = mode->getCamera();
    camera->setViewport(0.0f, 0.0f, 1152.0f, 648.0f);
    camera->setBoard(*board);
    // The smallest zoom shows as much of the board as the camera allows, to bring many sprites
    // into view. The visible cells are worked out only after viewport, board, zoom and position
    // are set.
    camera->setZoom(camera->getMinZoom());
    camera->setPosition(cocos2d::Vec2(0, 0));
    camera->updateVisibleCells();
    GameRender* layer = GameRender::create();
    if (layer == nullptr) {
        state.SkipWithError("no render layer");
        return;
    }
    layer->retain();
    std::vector<Entity*> entities = fill(*board->getEntityManager(), 400, 230);
    // What the board's step does: the grid learns which spatial cells the camera sees.
    board->getGrid()->setCameraRect(camera->getVisibleCellRect());
    board->getGrid()->updateVisibleCells();
    std::size_t drawn = 0;
    // Counted after the visible cells are updated. The inView counter tells how many of the
    // entities were really in sight, which matters when comparing two results.
    for (Entity* e : entities) drawn += e->isInView() ? 1 : 0;
    cocos2d::GLProgram* program = layer->entitiesPass->getEntityProgram();
    // The loop calls the manager's render directly, so the program, the quad and the target
    // framebuffer are bound here once and have to stay bound through all iterations.
    layer->useProgram(program);
    layer->unitQuad.bind();
    glBindFramebuffer(GL_FRAMEBUFFER, layer->sceneFramebuffer);
    for (auto _ : state) {
        board->getEntityManager()->render(program, false, layer);
        // GL calls may return before the drawing is done. Waiting here makes each iteration
        // include the drawing itself, not just the issuing of commands.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(entities.size()));
    state.counters["entities"] = double(entities.size());
    state.counters["inView"] = double(drawn);
    layer->release();
    Game::getInstance()->destroyGameMode();
}
// Time spent waiting in glFinish need not show up as processor time, so the wall clock is used.
BENCHMARK(BM_EntitiesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
