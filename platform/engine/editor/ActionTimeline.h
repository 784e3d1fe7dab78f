#pragma once
// Key-frame animations of a layout: timelines of frames, each bound to the node with its action
// tag below the node the animation runs on. Frames advance at the file's rate (60 per second by
// default); a range plays once or loops, and a callback hears when its last frame is reached.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "2d/Action.h"
#include "math/Color.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
}

namespace cocostudio {
namespace timeline {

class Frame : public cocos2d::Ref {
public:
    int getFrameIndex() const { return _frameIndex; }
    void setFrameIndex(int index) { _frameIndex = index; }
    // Whether values between this frame and the next are interpolated.
    bool isTween() const { return _tween; }
    void setTween(bool tween) { _tween = tween; }
    // Continuous frames are applied on every step; the others once, when they become current.
    virtual bool isContinuous() const { return true; }
    // Applies this frame to `node`, `percent` (0..1) of the way to `next` (null: none).
    virtual void apply(cocos2d::Node* node, const Frame* next, float percent) const = 0;

protected:
    int _frameIndex = 0;
    bool _tween = true;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();
    cocos2d::Vec2 position;
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();
    float scaleX = 1.0f, scaleY = 1.0f;
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;
};

class RotationFrame : public Frame {
public:
    static RotationFrame* create();
    float rotation = 0.0f;
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;
};

class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    int alpha = 255;
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();
    cocos2d::Color3B color = cocos2d::Color3B::WHITE;
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    bool visible = true;
    bool isContinuous() const override { return false; }
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();
    int zOrder = 0;
    bool isContinuous() const override { return false; }
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;
};

// Shows a picture: a sprite frame name of a loaded sheet, or an image file.
class TextureFrame : public Frame {
public:
    static TextureFrame* create();
    const std::string& getTextureName() const { return _textureName; }
    void setTextureName(const std::string& name) { _textureName = name; }
    bool isContinuous() const override { return false; }
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;

private:
    std::string _textureName;
};

// Drives the animation of a nested layout: the timeline that node runs under its own tag.
class InnerActionFrame : public Frame {
public:
    enum class InnerActionType { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };
    static InnerActionFrame* create();
    InnerActionType innerActionType = InnerActionType::LoopAction;
    int startFrameIndex = 0;
    // -1: the end of the inner animation.
    int endFrameIndex = -1;
    // When set, the named animation of the inner timeline is played instead of a frame range.
    std::string animationName;
    bool isContinuous() const override { return false; }
    void apply(cocos2d::Node* node, const Frame* next, float percent) const override;
};

class Timeline : public cocos2d::Ref {
public:
    static Timeline* create();
    ~Timeline() override;

    int getActionTag() const { return _actionTag; }
    void setActionTag(int tag) { _actionTag = tag; }
    // Frames in ascending frame order (added in any order).
    void addFrame(Frame* frame);
    const std::vector<Frame*>& getFrames() const { return _frames; }
    cocos2d::Node* getNode() const { return _node; }
    void setNode(cocos2d::Node* node) { _node = node; }

    // Shows the state of `frameIndex`. `force` re-applies frames that only apply on change.
    void apply(int frameIndex, bool force);
    Timeline* clone() const;

private:
    int _actionTag = 0;
    std::vector<Frame*> _frames;
    cocos2d::Node* _node = nullptr;
    const Frame* _lastDiscrete = nullptr;
};

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
    AnimationInfo() = default;
    AnimationInfo(const std::string& n, int start, int end) : name(n), startIndex(start), endIndex(end) {}
};

class ActionTimeline : public cocos2d::Action {
public:
    static ActionTimeline* create();
    ~ActionTimeline() override;

    // ---- playback ----
    void gotoFrameAndPlay(int startIndex);
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    void gotoFrameAndPause(int frameIndex);
    // Plays the named animation's range; unknown names leave the timeline as it was (log line).
    void play(const std::string& animationName, bool loop);
    void pause();
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }

    // ---- frames ----
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    int getCurrentFrame() const { return _currentFrame; }
    void setCurrentFrame(int frameIndex);
    int getDuration() const { return _duration; }
    void setDuration(int frames) { _duration = frames; }
    void setTimeSpeed(float speed) { _timeSpeed = speed; }
    float getTimeSpeed() const { return _timeSpeed; }
    void setFrameRate(float fps) { _fps = fps > 0 ? fps : 60.0f; }
    float getFrameRate() const { return _fps; }

    // Called each time the playing range reaches its last frame; playback without a loop stops
    // there.
    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }

    // ---- named animations ----
    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool IsAnimationInfoExists(const std::string& name) const { return _animations.count(name) > 0; }
    const AnimationInfo& getAnimationInfo(const std::string& name) const;
    const std::map<std::string, AnimationInfo>& getAnimationInfos() const { return _animations; }

    // ---- timelines ----
    void addTimeline(Timeline* timeline);
    const std::vector<Timeline*>& getTimelines() const { return _timelines; }

    // ---- action ----
    ActionTimeline* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(cocos2d::Node* target) override;
    void step(float dt) override;
    void update(float) override {}

    ActionTimeline() = default;

private:
    void applyFrame(int frameIndex, bool force);
    void bindTimelines();

    std::vector<Timeline*> _timelines;
    std::map<std::string, AnimationInfo> _animations;
    std::function<void()> _lastFrameCallback;
    int _duration = 0;
    float _timeSpeed = 1.0f;
    float _fps = 60.0f;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    float _elapsed = 0.0f; // frames since the start of the range
    bool _playing = false;
    bool _loop = false;
    // Changes whenever playback is restarted, so a callback that restarts it is noticed.
    unsigned _generation = 0;
};

} // namespace timeline
} // namespace cocostudio
