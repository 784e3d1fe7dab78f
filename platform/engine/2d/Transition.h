#pragma once
// Scene transitions: a scene that shows the outgoing and incoming scenes for a while, then
// hands over to the incoming one.

#include "2d/Scene.h"

namespace cocos2d {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);

    TransitionScene();
    ~TransitionScene() override;

    virtual bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    // Ends the transition: the incoming scene becomes the running scene at the next scene change.
    void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    float _elapsed = 0.0f;
    bool _finished = false;
    // True when the incoming scene is drawn over the outgoing one.
    bool _inSceneOnTop = true;
};

// The incoming scene appears in tiles sweeping from the top-right corner.
class TransitionFadeTR : public TransitionScene {
public:
    static TransitionFadeTR* create(float duration, Scene* scene);
    // Size of the tile grid (columns and rows) the drawing uses.
    static constexpr int GRID_COLUMNS = 12;
    static constexpr int GRID_ROWS = 9;
    // How far a tile at (column, row) has faded in, from 0 to 1, at the current progress.
    float tileProgress(int column, int row) const;
};

} // namespace cocos2d
