#pragma once
// Runs the frame: input, scheduled callbacks and actions, scene changes, drawing, and the
// autorelease pool. One per process.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

namespace cocos2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class TextureCache;
class Scene;
class Scheduler;

enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

// What the drawing side plugs into the director: the renderer handed to every visit, and what
// happens around the visit of a frame.
class DrawDelegate {
public:
    virtual ~DrawDelegate() = default;
    virtual Renderer* getRenderer() = 0;
    // Before the scene is visited (make the context current, set the viewport, clear).
    virtual void beginFrame() {}
    // After the visit (run the queued draw commands). Buffers are swapped after this.
    virtual void endFrame() {}
    // Drop cached data that nothing uses (textures, sprite frames).
    virtual void purgeCachedData() {}
};

class Director : public Ref {
public:
    static Director* getInstance();
    // Ends the running scene and forgets the instance (tests start each case afresh).
    static void destroyInstance();
    // The drawing side registers how to make its delegate; every new director uses it.
    static void setDrawDelegateFactory(std::function<std::unique_ptr<DrawDelegate>()> factory);

    // ---- view ----
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }
    // Design resolution size (the "window" in design units).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getSafeAreaRect() const;
    // View coordinates (y down) <-> GL coordinates (y up), in design units.
    Vec2 convertToGL(const Vec2& point) const;
    Vec2 convertToUI(const Vec2& point) const;
    // Called by the view when the design resolution or frame changes.
    void setViewport();
    void setProjection();

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // Applied at the next frame, after the scheduled callbacks.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    Scene* getNextScene() const { return _nextScene; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // ---- timing ----
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void stopAnimation();
    void startAnimation();
    bool isValid() const { return !_invalid; }
    void setAnimationInterval(float interval);
    float getAnimationInterval() const { return _animationInterval; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    // The next frame gets dt = 0 (after a long pause).
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }

    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    void purgeCachedData();
    // Caches register how to drop their unused entries.
    void addPurgeCallback(std::function<void()> callback) { _purgeCallbacks.push_back(std::move(callback)); }

    // ---- services ----
    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* manager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // The delegate's renderer, or the shared renderer when no delegate is set (defined on the
    // drawing side, next to the renderer).
    Renderer* getRenderer() const;
    TextureCache* getTextureCache() const;
    DrawDelegate* getDrawDelegate() const { return _drawDelegate.get(); }
    void setDrawDelegate(std::unique_ptr<DrawDelegate> delegate) { _drawDelegate = std::move(delegate); }

    // ---- matrix stacks ----
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    void resetMatrixStack();

    // ---- the frame ----
    // One frame with the real time since the previous one.
    void mainLoop();
    // One frame with a given dt (tests): queued input first, then the frame.
    void stepFrame(float dt);
    void stepFrames(int frames, float dt);
    // Ends the loop after the current frame.
    void end();
    bool isEnding() const { return _purgeDirectorInNextLoop || _ended; }
    bool hasEnded() const { return _ended; }

private:
    Director();
    ~Director() override;

    void runFrame(float dt);
    void drawScene();
    void setNextScene();
    void purgeDirector();

    static Director* s_instance;

    GLView* _openGLView = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    std::unique_ptr<DrawDelegate> _drawDelegate;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;

    bool _paused = false;
    bool _invalid = false;
    bool _purgeDirectorInNextLoop = false;
    bool _ended = false;
    bool _displayStats = false;
    bool _nextDeltaTimeZero = true;
    float _animationInterval = 1.0f / 60.0f;
    float _deltaTime = 0.0f;
    unsigned int _totalFrames = 0;
    std::chrono::steady_clock::time_point _lastUpdate;

    std::vector<Mat4> _stacks[3];
    std::vector<std::function<void()>> _purgeCallbacks;
};

} // namespace cocos2d
