#pragma once

#include <map>
#include <string>
#include <vector>

#include "entities/Component.h"

class Component_Render;

// What "AnimationEnded" carries: the animation that ended and the text its starter set.
struct EventAnimationEnded : EntityEvent {
    std::string animID;
    std::string userData;
    EventAnimationEnded() : EntityEvent(entity_events::AnimationEnded) {}
};

// Plays flip-book animations on the Render components of its entity. An animation is a name;
// its frames are the sheet's frames name0, name1, ... The component counts time, steps the
// index forward or backward, shows the frame on every Render component that has it, loops or
// ends (telling the entity "AnimationEnded"), moves the first Render component's drawing
// offset per animation and may give an animation its own frame durations.
class Component_Animation : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    const FieldTable* fieldTable() const override;

    // Starts an animation from its first frame (its last when reversed). A duration that is
    // not above zero reads as the template's "frameRate" (1 s when that is not positive).
    void play(const std::string& name, float frameDuration, bool loop, bool backwards);
    // Plays once, at the current frame rate, name + (rand() mod n) + "_" (index 0 for n < 1).
    void playRandom(const std::string& name, int32_t n);
    void stop() { playing = false; }
    void resume() { playing = true; }
    void setFrameRate(float seconds);
    // "frameRate" from the entity's template, when it holds a number there.
    void reloadFrameRate();
    // Shows name + index on the first Render component (when it has it) and stops.
    void showFrame(const std::string& name, int32_t index);
    bool hasAnimation(const std::string& name) const;
    // The unbroken run name0, name1, ... on the first Render component that has name0.
    int32_t countFrames(const std::string& name) const;
    float getAnimationDuration(const std::string& name, float frameDuration) const;

    // The same on an entity's "Animation" component; nothing without one.
    static void playLoopOn(Entity* entity, const std::string& name);
    static void playOnceOn(Entity* entity, const std::string& name);
    static void playRandomOn(Entity* entity, const std::string& name, int32_t n);
    static void showFrameOn(Entity* entity, const std::string& name, int32_t index);

    const std::vector<float>& getCurrentDurations() const { return durations; }

    std::string animID;
    std::string userData;
    int32_t frame = 0;
    float frameTime = 0.0f;
    bool playing = false;
    bool looping = false;
    bool reverse = false;
    using Offsets = std::map<std::string, std::pair<float, float>>;
    using FrameDurations = std::map<std::string, std::vector<float>>;
    Offsets animationsOffsets;
    FrameDurations animationsFrameRates;
    float frameRate = 1.0f;

private:
    std::vector<Component_Render*> renders() const;
    // Sets frame `index` of the current animation on every Render component that has it;
    // false when none has.
    bool showOnRenders(int32_t index);
    // Shows the index, or wraps (looping) or ends the animation when no Render has it.
    void showIndex(int32_t index, bool rewinding);
    void rewind();
    // How many of the frames 0, 1, 2, ... of the current animation some Render component has.
    int32_t runOnAnyRender() const;
    void selectDurations();
    // A positive duration: the value, else the template's "frameRate", else 1.
    float positiveDuration(float value) const;

    // Never empty, every entry positive.
    std::vector<float> durations{1.0f};
};
