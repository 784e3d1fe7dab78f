#include "PlaySession.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <GLFW/glfw3.h>

#include "app/App.h"
#include "app/ProgramEntry.h"
#include "foundation/Random.h"
#include "online/ConfigVariables.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"

namespace playtest {

namespace {

// The seed given to useSeed (0: none).
uint32_t chosenSeed = 0;
const char* const kSteamId = "42";

// Drawing in software is most of a play test's time, and most frames are never looked at.
// PIXELWORLD_PLAYTEST_DRAW_EVERY=N draws one frame in N: every frame still runs its steps and
// visits the scene, an undrawn one drops the draw commands of its visit. A frame is drawn
// whenever a command from outside a visit waits (a capture), and a picture is taken from the
// scene drawn afresh. One frame in 64 (about one a second of play) is drawn by default: a drawn
// frame costs some 110 ms of CPU in software GL and the routes read the board, not the pixels, so
// drawing more is most of a run's time for nothing (1 draws them all); a run plays out the same
// either way.
// A script's own choice for a stretch of its play (PlaySession::drawOneFrameIn); 0: none.
unsigned drawEveryChosen = 0;

unsigned drawEvery()
{
    if (drawEveryChosen > 0) return drawEveryChosen;
    static const unsigned every = [] {
        const char* text = std::getenv("PIXELWORLD_PLAYTEST_DRAW_EVERY");
        const int value = text != nullptr ? std::atoi(text) : 0;
        return value > 0 ? unsigned(value) : 64u;
    }();
    return every;
}

class SometimesDrawn : public cocos2d::DrawDelegate {
public:
    cocos2d::Renderer* getRenderer() override { return cocos2d::Renderer::getInstance(); }

    void beginFrame() override
    {
        cocos2d::Renderer* renderer = getRenderer();
        drawing = drawNext || frame++ % drawEvery() == 0 || renderer->getPendingCommandCount() > 0;
        drawNext = false;
        if (drawing && cocos2d::gl::hasContext()) {
            if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
                const cocos2d::Rect viewport = view->getViewPortRect();
                glViewport(GLint(viewport.origin.x), GLint(viewport.origin.y), GLsizei(viewport.size.width),
                           GLsizei(viewport.size.height));
            }
        }
        // An undrawn frame clears nothing either: a clear of the window's colour, depth and
        // stencil is work for the software rasterizer's threads on every frame.
        if (drawing)
            renderer->beginFrame();
        else
            renderer->beginUndrawnFrame();
    }
    void endFrame() override
    {
        if (drawing)
            getRenderer()->render();
        else
            getRenderer()->discardFrame();
    }
    void purgeCachedData() override
    {
        cocos2d::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        cocos2d::TextureCache::getInstance()->removeUnusedTextures();
    }

    // The scene as it stands on the window, unless the last frame already shows it.
    void drawNow()
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (drawing || director->getRunningScene() == nullptr) return;
        drawNext = true;
        beginFrame();
        director->pushMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        director->getRunningScene()->visit(getRenderer(), cocos2d::Mat4::IDENTITY, 0);
        director->popMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        endFrame();
        if (cocos2d::GLView* view = director->getOpenGLView()) view->swapBuffers();
    }

private:
    unsigned frame = 0;
    bool drawing = true;
    bool drawNext = false;
};

} // namespace

// ---------------------------------------------------------------- pictures

Picture::Picture(int width, int height, std::vector<uint8_t> rgba) : width(width), height(height), rgba(std::move(rgba))
{
}

Pixel Picture::at(int x, int y) const
{
    if (empty()) return {};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

Pixel Picture::at(const cocos2d::Vec2& windowPoint) const
{
    return at(static_cast<int>(std::floor(windowPoint.x)), static_cast<int>(std::floor(windowPoint.y)));
}

int Picture::count(int x, int y, int w, int h, const std::function<bool(const Pixel&)>& test) const
{
    int found = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
            if (test(at(column, row))) ++found;
    return found;
}

int Picture::distinctColours() const
{
    std::set<int> colours;
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8) {
            const Pixel p = at(x, y);
            colours.insert(((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3));
        }
    return static_cast<int>(colours.size());
}

double Picture::difference(const Picture& other) const
{
    if (other.width != width || other.height != height || empty()) return 255.0;
    double sum = 0.0;
    for (size_t i = 0; i < rgba.size(); ++i) {
        if (i % 4 == 3) continue;
        sum += std::abs(int(rgba[i]) - int(other.rgba[i]));
    }
    return sum / (static_cast<double>(rgba.size()) * 3.0 / 4.0);
}

Picture Picture::load(const std::string& path)
{
    cocos2d::Image image;
    if (!image.initWithImageFile(path)) return {};
    const unsigned char* data = image.getData();
    const int w = image.getWidth();
    const int h = image.getHeight();
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (static_cast<size_t>(image.getDataLen()) == pixels * 4)
        return Picture(w, h, std::vector<uint8_t>(data, data + pixels * 4));
    if (static_cast<size_t>(image.getDataLen()) != pixels * 3) return {};
    std::vector<uint8_t> rgba(pixels * 4, 255);
    for (size_t i = 0; i < pixels; ++i)
        for (size_t c = 0; c < 3; ++c) rgba[i * 4 + c] = data[i * 3 + c];
    return Picture(w, h, std::move(rgba));
}

// ---------------------------------------------------------------- processes

std::ostream& operator<<(std::ostream& out, const RunResult& result)
{
    if (result.exited) return out << "exit code " << result.exitCode;
    return out << "killed by signal " << result.signal;
}

RunResult runInOwnProcess(const std::function<int()>& run)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int code = run();
        std::fflush(stdout);
        std::fflush(stderr);
        std::exit(::testing::Test::HasFailure() ? kChecksFailed : code);
    }
    RunResult result;
    if (child < 0) {
        ADD_FAILURE() << "no process for the run";
        return result;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// ---------------------------------------------------------------- the session

PlaySession::PlaySession(std::string storageRoot, std::string screenshots, int firstStep)
    : storageRoot(std::move(storageRoot)), screenshots(std::move(screenshots)), nextStep(firstStep)
{
}

PlaySession::~PlaySession() = default;

void PlaySession::useSeed(uint32_t seed)
{
    chosenSeed = seed;
}

uint32_t PlaySession::seed()
{
    if (chosenSeed != 0) return chosenSeed;
    // A run's random numbers are the same every time it is started with the same seed.
    if (const char* text = std::getenv("PIXELWORLD_PLAYTEST_SEED"); text != nullptr && *text != '\0') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (end != nullptr && *end == '\0' && value > 0 && value <= 0xFFFFFFFFul) return uint32_t(value);
        std::fprintf(stderr,
                     "[PlayTest] PIXELWORLD_PLAYTEST_SEED \"%s\" is no seed (a whole number from 1); the fixed "
                     "seed is used\n",
                     text);
    }
    return kDefaultSeed;
}

bool PlaySession::start()
{
    startTime = std::chrono::steady_clock::now();
    ::setenv("QZ_STORAGE_ROOT", storageRoot.c_str(), 1);
    ::setenv("QZ_STEAM_ID", kSteamId, 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // The window is an off-screen GL context: the same drawing, no display needed.
    ::setenv("QZ_GL_BACKEND", "egl", 1);
    const uint32_t runSeed = seed();
    std::printf("[PlayTest] random seed %u\n", unsigned(runSeed));
    qz::tools::srand(runSeed);
    // A fault in the game leaves its stack in the test's output, as the program's entry does.
    // No crash dump: the Steam stand-in's logs through a lock and allocates, which would hang a
    // run that faulted inside the allocator instead of ending it.
    guardFatalSignals(false);
    if (!firstRunTutorial) ConfigVariables::set("FTUEVersion", qz::tools::Any(std::string("None")));

    App* app = App::getInstance();
    if (!startPlatformServices()) {
        failureText = "the platform services did not start";
        return false;
    }
    started = true;
    if (!app->launch()) {
        failureText = "the application refused to launch";
        return false;
    }
    auto* window = dynamic_cast<cocos2d::GLViewImpl*>(view());
    if (window == nullptr || !window->isOpenGLReady()) {
        failureText = "no off-screen GL context on this machine: the game runs without drawing";
        return false;
    }
    cocos2d::Director::getInstance()->setDrawDelegate(std::make_unique<SometimesDrawn>());
    return true;
}

cocos2d::GLView* PlaySession::view() const
{
    return cocos2d::Director::getInstance()->getOpenGLView();
}

void PlaySession::frames(int count)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    for (int i = 0; i < count && !director->hasEnded(); ++i) {
        // As the program's loop: the frame, then the window's events (here: what the test
        // queued) are dispatched before the next one.
        director->stepFrame(kFrame);
        ++framesRun;
        if (tickStart < 0 && director->getScheduler()->isScheduled("tick", App::getInstance())) tickStart = framesRun;
    }
}

bool PlaySession::waitUntil(const std::function<bool()>& condition, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        if (cocos2d::Director::getInstance()->hasEnded()) return false;
        frames(1);
    }
    return condition();
}

void PlaySession::alignToTicks()
{
    if (tickStart < 0) return;
    const int rest = (framesRun - tickStart) % kTickPeriod;
    if (rest != 0) frames(kTickPeriod - rest);
}

void PlaySession::moveTo(const cocos2d::Vec2& at)
{
    if (cocos2d::GLView* glView = view()) glView->injectCursorMove(at.x, at.y);
}

void PlaySession::buttonDown(int button)
{
    if (cocos2d::GLView* glView = view()) glView->injectMouseButton(button, true);
}

void PlaySession::buttonUp(int button)
{
    if (cocos2d::GLView* glView = view()) glView->injectMouseButton(button, false);
}

void PlaySession::click(const cocos2d::Vec2& at, int button)
{
    moveTo(at);
    buttonDown(button);
    frames(1);
    buttonUp(button);
    frames(1);
}

void PlaySession::drag(int button, const std::vector<cocos2d::Vec2>& path, bool release)
{
    if (path.empty()) return;
    moveTo(path.front());
    buttonDown(button);
    frames(1);
    for (size_t i = 1; i < path.size(); ++i) {
        moveTo(path[i]);
        frames(1);
    }
    if (release) {
        buttonUp(button);
        frames(1);
    }
}

void PlaySession::key(cocos2d::EventKeyboard::KeyCode code)
{
    cocos2d::GLView* glView = view();
    if (glView == nullptr) return;
    glView->injectKey(code, true);
    frames(1);
    glView->injectKey(code, false);
    frames(1);
}

void PlaySession::holdKey(cocos2d::EventKeyboard::KeyCode code, int count)
{
    cocos2d::GLView* glView = view();
    if (glView == nullptr) return;
    glView->injectKey(code, true);
    frames(count);
    glView->injectKey(code, false);
    frames(1);
}

void PlaySession::wheel(const cocos2d::Vec2& at, int steps)
{
    cocos2d::GLView* glView = view();
    if (glView == nullptr) return;
    moveTo(at);
    frames(1);
    for (int i = 0; i < std::abs(steps); ++i) {
        glView->injectScroll(0.0f, steps > 0 ? 1.0f : -1.0f);
        frames(1);
    }
}

void PlaySession::typeText(const std::string& text)
{
    cocos2d::GLView* glView = view();
    if (glView == nullptr) return;
    for (size_t i = 0; i < text.size();) {
        // One UTF-8 sequence into its code point.
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned int code = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        glView->injectChar(code);
        frames(1);
        i += length;
    }
}

cocos2d::Vec2 PlaySession::windowPointOf(const cocos2d::Node* node, const cocos2d::Vec2& local) const
{
    const cocos2d::Vec2 design = node->convertToWorldSpace(local);
    const cocos2d::GLView* glView = view();
    const cocos2d::Rect& viewport = glView->getViewPortRect();
    const float x = design.x * glView->getScaleX() + viewport.origin.x;
    const float y = design.y * glView->getScaleY() + viewport.origin.y;
    return cocos2d::Vec2(x, glView->getFrameSize().height - y);
}

cocos2d::Vec2 PlaySession::windowPointOf(const cocos2d::Node* node) const
{
    const cocos2d::Size size = node->getContentSize();
    return windowPointOf(node, cocos2d::Vec2(size.width / 2.0f, size.height / 2.0f));
}

bool PlaySession::clickNode(const cocos2d::Node* node)
{
    if (node == nullptr) return false;
    for (const cocos2d::Node* shown = node; shown != nullptr; shown = shown->getParent())
        if (!shown->isVisible()) return false;
    click(windowPointOf(node));
    return true;
}

void PlaySession::drawOneFrameIn(unsigned every)
{
    drawEveryChosen = every;
}

Picture PlaySession::screenshot(const std::string& step)
{
    char name[16];
    std::snprintf(name, sizeof(name), "%02d-", nextStep++);
    return screenshotAs(screenshots + "/" + name + step + ".png");
}

Picture PlaySession::screenshotAs(const std::string& path)
{
    // The last frame is still in the off-screen window: read it as it was shown (drawn now
    // when the session skipped its drawing).
    if (auto* drawing = dynamic_cast<SometimesDrawn*>(cocos2d::Director::getInstance()->getDrawDelegate()))
        drawing->drawNow();
    std::unique_ptr<cocos2d::Image> image(cocos2d::captureFrameImage());
    if (image == nullptr) {
        ADD_FAILURE() << "no picture of the window for " << path;
        return {};
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(image->saveToFile(path, false)) << path;
    const unsigned char* data = image->getData();
    return Picture(image->getWidth(), image->getHeight(),
                   std::vector<uint8_t>(data, data + static_cast<size_t>(image->getDataLen())));
}

void PlaySession::pressWindowClose()
{
    if (cocos2d::GLView* glView = view()) glView->injectCloseRequest();
}

int PlaySession::closeWindow()
{
    auto* window = dynamic_cast<cocos2d::GLViewImpl*>(view());
    if (window != nullptr && window->getWindow() != nullptr) {
        // What the window system does for the close button.
        glfwSetWindowShouldClose(window->getWindow(), GLFW_TRUE);
    } else if (window != nullptr) {
        // The off-screen window has no button: it is told to close the same way.
        window->end();
    }
    return endProgram();
}

int PlaySession::finish()
{
    if (ended) return 0;
    cocos2d::GLView* glView = view();
    if (!cocos2d::Director::getInstance()->hasEnded() && !(glView != nullptr && glView->windowShouldClose())) {
        // A script that stopped early (its failures reported) leaves the game running.
        if (!::testing::Test::HasFailure()) ADD_FAILURE() << "the game was still running at the end of the script";
        return closeWindow();
    }
    return endProgram();
}

int PlaySession::endProgram()
{
    if (ended) return 0;
    ended = true;
    // The program's loop sees the closed window (or the ended director) and ends as it always
    // does; then the rest of the program's own end.
    if (cocos2d::Application* application = cocos2d::Application::getInstance()) application->runLoop();
    if (started) stopPlatformServices();
    return 0;
}

double PlaySession::elapsedMs() const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
}

} // namespace playtest
