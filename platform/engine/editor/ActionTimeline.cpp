/*
 * Plays key-frame animations on a node tree. step() turns elapsed time into a frame index and
 * hands it to the timelines; a timeline finds the key frames around that index by binary search
 * and lets the current one write its property to the bound node, blended towards the next key
 * where tweening applies. Nodes are found by action tag when the action starts, or in addTimeline
 * if it already runs. The goto methods reset the range and raise _generation, by which step()
 * notices that a callback restarted playback. Containers retain frames and timelines, and
 * destructors release them.
 */
#include "editor/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Macros.h"
#include "desktop/FileUtils.h"
#include "ui/UIImageView.h"

using cocos2d::GLubyte;
using cocos2d::Node;

namespace cocostudio {
namespace timeline {

namespace {
template <class T>
T* createRef()
{
    auto* object = new T();
    object->autorelease();
    return object;
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Null means no blending: the tween flag is off, there is no next key, or the next key is of
// another frame type. The callers then hold their own value until the next key takes over.
template <class T>
const T* nextAs(const Frame* self, const Frame* next)
{
    return self->isTween() ? dynamic_cast<const T*>(next) : nullptr;
}

// Depth-first search that tests the node itself before its children. With duplicate tags the first
// match in child order wins; null when the tag is absent.
Node* findByActionTag(Node* node, int tag)
{
    if (node->getActionTag() == tag) return node;
    for (Node* child : node->getChildren())
        if (Node* found = findByActionTag(child, tag)) return found;
    return nullptr;
}
} // namespace

// ------------------------------------------------------------------ frames

PositionFrame* PositionFrame::create()
{
    return createRef<PositionFrame>();
}
ScaleFrame* ScaleFrame::create()
{
    return createRef<ScaleFrame>();
}
RotationFrame* RotationFrame::create()
{
    return createRef<RotationFrame>();
}
AlphaFrame* AlphaFrame::create()
{
    return createRef<AlphaFrame>();
}
ColorFrame* ColorFrame::create()
{
    return createRef<ColorFrame>();
}
VisibleFrame* VisibleFrame::create()
{
    return createRef<VisibleFrame>();
}
ZOrderFrame* ZOrderFrame::create()
{
    return createRef<ZOrderFrame>();
}
TextureFrame* TextureFrame::create()
{
    return createRef<TextureFrame>();
}
InnerActionFrame* InnerActionFrame::create()
{
    return createRef<InnerActionFrame>();
}

void PositionFrame::apply(Node* node, const Frame* next, float percent) const
{
    cocos2d::Vec2 p = position;
    if (auto* n = nextAs<PositionFrame>(this, next))
        p = cocos2d::Vec2(lerp(position.x, n->position.x, percent), lerp(position.y, n->position.y, percent));
    node->setPosition(p);
}

void ScaleFrame::apply(Node* node, const Frame* next, float percent) const
{
    float sx = scaleX, sy = scaleY;
    if (auto* n = nextAs<ScaleFrame>(this, next)) {
        sx = lerp(scaleX, n->scaleX, percent);
        sy = lerp(scaleY, n->scaleY, percent);
    }
    node->setScale(sx, sy);
}

void RotationFrame::apply(Node* node, const Frame* next, float percent) const
{
    float r = rotation;
    if (auto* n = nextAs<RotationFrame>(this, next)) r = lerp(rotation, n->rotation, percent);
    node->setRotation(r);
}

// Rounds and then clamps before narrowing, since alpha is a plain int that may lie outside a byte.
// From 255 to 0 at percent 0.5 the value 127.5 becomes 128.
void AlphaFrame::apply(Node* node, const Frame* next, float percent) const
{
    float a = static_cast<float>(alpha);
    if (auto* n = nextAs<AlphaFrame>(this, next)) a = lerp(a, static_cast<float>(n->alpha), percent);
    node->setOpacity(static_cast<GLubyte>(std::clamp(std::lround(a), 0L, 255L)));
}

void ColorFrame::apply(Node* node, const Frame* next, float percent) const
{
    cocos2d::Color3B c = color;
    if (auto* n = nextAs<ColorFrame>(this, next)) {
        auto mix = [percent](GLubyte a, GLubyte b) {
            return static_cast<GLubyte>(std::clamp(std::lround(lerp(a, b, percent)), 0L, 255L));
        };
        c = cocos2d::Color3B(mix(color.r, n->color.r), mix(color.g, n->color.g), mix(color.b, n->color.b));
    }
    node->setColor(c);
}

void VisibleFrame::apply(Node* node, const Frame*, float) const
{
    node->setVisible(visible);
}

void ZOrderFrame::apply(Node* node, const Frame*, float) const
{
    node->setLocalZOrder(zOrder);
}

void TextureFrame::apply(Node* node, const Frame*, float) const
{
    if (_textureName.empty()) return;
    const bool isFrame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName) != nullptr;
    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(node)) {
        if (isFrame)
            sprite->setSpriteFrame(_textureName);
        else if (cocos2d::FileUtils::getInstance()->isFileExist(_textureName))
            sprite->setTexture(_textureName);
        else
            cocos2d::log("timeline: picture \"%s\" not found", _textureName.c_str());
    } else if (auto* image = dynamic_cast<cocos2d::ui::ImageView*>(node)) {
        image->loadTexture(_textureName,
                           isFrame ? cocos2d::ui::TextureResType::PLIST : cocos2d::ui::TextureResType::LOCAL);
    }
}

void InnerActionFrame::apply(Node* node, const Frame*, float) const
{
    // The nested animation is looked up as an action whose tag equals the node's own tag, so it is
    // found only while the two tags agree.
    auto* inner = dynamic_cast<ActionTimeline*>(node->getActionByTag(node->getTag()));
    if (!inner) return;
    if (!animationName.empty()) {
        inner->play(animationName, innerActionType == InnerActionType::LoopAction);
        return;
    }
    // A negative end stands for the inner duration: start 30 and end -1 on a 90-frame animation
    // play 30 to 90.
    int end = endFrameIndex >= 0 ? endFrameIndex : inner->getDuration();
    switch (innerActionType) {
    case InnerActionType::LoopAction:
        inner->gotoFrameAndPlay(startFrameIndex, end, true);
        break;
    case InnerActionType::NoLoopAction:
        inner->gotoFrameAndPlay(startFrameIndex, end, false);
        break;
    case InnerActionType::SingleFrame:
        inner->gotoFrameAndPause(startFrameIndex);
        break;
    }
}

// ------------------------------------------------------------------ Timeline

Timeline* Timeline::create()
{
    return createRef<Timeline>();
}

Timeline::~Timeline()
{
    for (Frame* frame : _frames) frame->release();
}

// Inserts after frames with an equal index, so among duplicates the one added last is the one
// apply() picks. The index has to be set beforehand, because the list isn't sorted again later.
void Timeline::addFrame(Frame* frame)
{
    if (!frame) return;
    frame->retain();
    auto at = std::upper_bound(_frames.begin(), _frames.end(), frame,
                               [](const Frame* a, const Frame* b) { return a->getFrameIndex() < b->getFrameIndex(); });
    _frames.insert(at, frame);
}

// With keys at 0, 10 and 30, index 15 makes key 10 current and key 30 next, with percent 5/20 =
// 0.25. Past the last key there is no next one and the last value holds.
void Timeline::apply(int frameIndex, bool force)
{
    if (!_node || _frames.empty()) return;
    // The last key frame at or before the index (the first one before it starts).
    auto after = std::upper_bound(_frames.begin(), _frames.end(), frameIndex,
                                  [](int index, const Frame* f) { return index < f->getFrameIndex(); });
    const Frame* current = after == _frames.begin() ? _frames.front() : *(after - 1);
    const Frame* next = after == _frames.end() ? nullptr : *after;
    if (current->isContinuous()) {
        float percent = 0.0f;
        // Before the first key, current and next are the same frame; the index test keeps percent
        // at 0, so the first key's own value shows.
        if (next && frameIndex >= current->getFrameIndex()) {
            int span = next->getFrameIndex() - current->getFrameIndex();
            percent = span > 0 ? float(frameIndex - current->getFrameIndex()) / float(span) : 0.0f;
        }
        current->apply(_node, next, percent);
    } else if (force || current != _lastDiscrete) {
        // Remembering the key means a discrete value is written once per change, and a value set
        // on the node by other code in between stays until another key becomes current or force is
        // given.
        _lastDiscrete = current;
        current->apply(_node, nullptr, 0.0f);
    }
}

Timeline* Timeline::clone() const
{
    Timeline* copy = Timeline::create();
    copy->_actionTag = _actionTag;
    for (Frame* frame : _frames) {
        frame->retain(); // frames are shared: they hold no per-run state
        copy->_frames.push_back(frame);
    }
    return copy;
}

// ------------------------------------------------------------------ ActionTimeline

ActionTimeline* ActionTimeline::create()
{
    return createRef<ActionTimeline>();
}

ActionTimeline::~ActionTimeline()
{
    for (Timeline* timeline : _timelines) timeline->release();
}

void ActionTimeline::addTimeline(Timeline* timeline)
{
    if (!timeline) return;
    timeline->retain();
    _timelines.push_back(timeline);
    if (_target) timeline->setNode(findByActionTag(_target, timeline->getActionTag()));
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info)
{
    _animations[info.name] = info;
}

void ActionTimeline::removeAnimationInfo(const std::string& name)
{
    _animations.erase(name);
}

const AnimationInfo& ActionTimeline::getAnimationInfo(const std::string& name) const
{
    static const AnimationInfo none;
    auto found = _animations.find(name);
    return found == _animations.end() ? none : found->second;
}

void ActionTimeline::gotoFrameAndPlay(int startIndex)
{
    gotoFrameAndPlay(startIndex, true);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, _duration, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

// The other overloads end up here. Clamping keeps 0 <= start <= current <= end: start 20, end 10,
// current 15 becomes 20 for all three. Forcing the apply makes discrete keys show even if they
// were already the current ones.
void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop)
{
    _startFrame = std::max(0, startIndex);
    _endFrame = std::max(_startFrame, endIndex);
    _currentFrame = std::clamp(currentFrameIndex, _startFrame, _endFrame);
    _elapsed = float(_currentFrame - _startFrame);
    _loop = loop;
    _playing = true;
    ++_generation;
    applyFrame(_currentFrame, true);
}

void ActionTimeline::gotoFrameAndPause(int frameIndex)
{
    _startFrame = std::clamp(frameIndex, 0, std::max(0, _duration));
    _currentFrame = _startFrame;
    // The old end is kept unless it lies before the new start. With duration 60 and range 0 to 30,
    // pausing at 40 moves the end to 60, so resume() plays 40 to 60.
    if (_endFrame < _startFrame) _endFrame = _duration;
    _elapsed = 0.0f;
    _playing = false;
    ++_generation;
    applyFrame(_currentFrame, true);
}

void ActionTimeline::play(const std::string& animationName, bool loop)
{
    auto found = _animations.find(animationName);
    if (found == _animations.end()) {
        cocos2d::log("timeline: no animation named \"%s\"", animationName.c_str());
        return;
    }
    gotoFrameAndPlay(found->second.startIndex, found->second.endIndex, loop);
}

void ActionTimeline::pause()
{
    _playing = false;
}

void ActionTimeline::resume()
{
    _playing = true;
}

void ActionTimeline::setCurrentFrame(int frameIndex)
{
    _currentFrame = std::max(0, frameIndex);
    _elapsed = float(_currentFrame - _startFrame);
    applyFrame(_currentFrame, false);
}

void ActionTimeline::applyFrame(int frameIndex, bool force)
{
    for (Timeline* timeline : _timelines) timeline->apply(frameIndex, force);
}

void ActionTimeline::bindTimelines()
{
    for (Timeline* timeline : _timelines)
        timeline->setNode(_target ? findByActionTag(_target, timeline->getActionTag()) : nullptr);
}

// Action::startWithTarget sets _target, which bindTimelines reads, and the frames need bound
// nodes, so the order of these three calls matters.
void ActionTimeline::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    bindTimelines();
    // What is shown right away: the current frame of the range (for a paused timeline too).
    applyFrame(_currentFrame, true);
}

void ActionTimeline::step(float dt)
{
    if (!_playing || !_target) return;
    _elapsed += dt * _fps * _timeSpeed;
    const int span = _endFrame - _startFrame;
    // A callback may stop, restart or destroy playback: keep this object alive meanwhile.
    retain();
    for (int guard = 0; guard < 1000; ++guard) {
        // A hair of slack so that 60 steps of 1/60 s land on frame 60, not 59.
        int frame = _startFrame + static_cast<int>(std::floor(_elapsed + 1e-3f));
        if (frame < _endFrame) {
            _currentFrame = frame;
            applyFrame(frame, false);
            break;
        }
        // The end frame is shown even when a long step jumps past it. Clearing _playing before the
        // callback lets the callback start playback again.
        _currentFrame = _endFrame;
        applyFrame(_endFrame, false);
        if (!_loop) _playing = false;
        const unsigned generation = _generation;
        if (_lastFrameCallback) {
            // Runs a copy, so the callback may clear or replace _lastFrameCallback without
            // destroying the function being executed.
            auto callback = _lastFrameCallback;
            callback();
        }
        // After a restart inside the callback, span may no longer match the range, so the new
        // range waits for the next step.
        if (!_loop || !_playing || generation != _generation || !_target) break;
        // An empty range would never use up any time, so it reports its end once per step.
        if (span <= 0) {
            _elapsed = 0.0f;
            break;
        }
        // Carries the surplus over: range 0 to 30 with 70 elapsed reaches the end twice, calling
        // back both times, then shows frame 10. The floor of 0 covers the slack, as 29.9995
        // already counts as frame 30. The guard caps the passes of one step at 1000.
        _elapsed = std::max(0.0f, _elapsed - float(span));
        // The range starts again: discrete frames of the start show again.
        applyFrame(_startFrame, true);
    }
    // This may destroy the object, so no member is touched after it.
    release();
}

ActionTimeline* ActionTimeline::clone() const
{
    ActionTimeline* copy = ActionTimeline::create();
    copy->_duration = _duration;
    copy->_timeSpeed = _timeSpeed;
    copy->_fps = _fps;
    copy->_animations = _animations;
    copy->_lastFrameCallback = _lastFrameCallback;
    copy->_startFrame = _startFrame;
    copy->_endFrame = _endFrame;
    copy->_currentFrame = _currentFrame;
    copy->_loop = _loop;
    copy->_playing = _playing;
    for (Timeline* timeline : _timelines) copy->addTimeline(timeline->clone());
    return copy;
}

} // namespace timeline
} // namespace cocostudio
