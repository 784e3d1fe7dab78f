/*
 * Steps numbered sheet frames over time on the owner's Render components. play() chooses the name
 * and the durations, update() spends time against frameTime and moves the index, and showIndex()
 * decides between showing a frame, wrapping and ending. No frame count is stored: an animation is
 * over when no Render component has a frame for the next index. The durations in use are a copy
 * derived from animID, animationsFrameRates and frameRate, so play() and a read of the fields both
 * select them again. The two codecs let the field table read and write the per-animation maps.
 */
#include "entities/Component_Animation.h"

#include <cmath>
#include <memory>

#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "pictures/PFG.h"

using qz::tools::JSONNode;

namespace {

const StringHash ANIMATION("Animation");
const StringHash RENDER("Render");
const char* const DEFAULT_OFFSETS = "Default";

std::string numbered(const std::string& name, int32_t index)
{
    return name + std::to_string(index);
}

Component_Animation* animationOf(Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Animation*>(entity->getComponent(ANIMATION)) : nullptr;
}

// NaN already fails the comparison; the second test is there for infinity, which would keep
// frameTime from ever running out.
bool usable(float seconds)
{
    return seconds > 0.0f && std::isfinite(seconds);
}

} // namespace

// Offsets by animation name: {"name": [x, y], ...}; a value that is no pair reads as (0, 0).
// A value that is no object leaves the offsets read before.
template <>
struct PropertyCodec<Component_Animation::Offsets> {
    static constexpr bool fallsBackToPerEntityKey = true;
    PROPERTY_CODEC_MEMBERS(Component_Animation::Offsets);
};

// Frame durations by animation name: {"name": [seconds, ...], ...}, merged into those read
// before; a member that is no number reads as 0, a value that is no list as no durations.
template <>
struct PropertyCodec<Component_Animation::FrameDurations> {
    static constexpr bool fallsBackToPerEntityKey = true;
    PROPERTY_CODEC_MEMBERS(Component_Animation::FrameDurations);
};

using Offsets = Component_Animation::Offsets;
using FrameDurations = Component_Animation::FrameDurations;

Offsets PropertyCodec<Offsets>::zero()
{
    return {};
}
Offsets PropertyCodec<Offsets>::readOr(const JSONNode* node, const Offsets& fallback)
{
    if (node == nullptr || !node->isObject()) return fallback;
    // Starts empty, so an object replaces the earlier offsets as a whole, unlike the durations
    // below, which start from the fallback.
    Offsets offsets;
    for (const auto& [name, value] : node->as_object()) {
        float pair[2] = {0.0f, 0.0f};
        property_detail::readNumbers(value, pair, 2);
        offsets[name] = {pair[0], pair[1]};
    }
    return offsets;
}
JSONNode* PropertyCodec<Offsets>::write(const Offsets& value)
{
    JSONNode* offsets = JSONNode::newObject();
    for (const auto& [name, offset] : value)
        offsets->addNodeToObject(name, property_detail::numberArray({offset.first, offset.second}));
    return offsets;
}
Offsets PropertyCodec<Offsets>::another(const Offsets& value)
{
    Offsets offsets = value;
    // A missing "Default" is created as (0, 0) first, so an empty map gives "Default" at (1.5,
    // -0.5).
    auto& offset = offsets[DEFAULT_OFFSETS];
    offset = {offset.first + 1.5f, offset.second - 0.5f};
    return offsets;
}

FrameDurations PropertyCodec<FrameDurations>::zero()
{
    return {};
}
FrameDurations PropertyCodec<FrameDurations>::readOr(const JSONNode* node, const FrameDurations& fallback)
{
    if (node == nullptr || !node->isObject()) return fallback;
    // With {"Idle": [0.1]} read before and {"Run": [0.2, 0.3]} in the node, both names remain; a
    // name in both takes the node's list whole, not entry by entry.
    FrameDurations durations = fallback;
    for (const auto& [name, value] : node->as_object()) {
        std::vector<float> list;
        if (value != nullptr && value->isArray()) {
            for (const JSONNode* entry : value->as_array())
                list.push_back(entry != nullptr && entry->isNumber() ? entry->as_float() : 0.0f);
        }
        durations[name] = std::move(list);
    }
    return durations;
}
JSONNode* PropertyCodec<FrameDurations>::write(const FrameDurations& value)
{
    JSONNode* rates = JSONNode::newObject();
    for (const auto& [name, list] : value) {
        if (list.empty()) continue;
        JSONNode* array = JSONNode::newArray();
        for (float seconds : list) array->addNodeToArray(JSONNode::newNumber(seconds));
        rates->addNodeToObject(name, array);
    }
    return rates;
}
// Appending makes the result differ from the input whether or not it has an "Idle" list.
FrameDurations PropertyCodec<FrameDurations>::another(const FrameDurations& value)
{
    FrameDurations durations = value;
    durations["Idle"].push_back(0.25f);
    return durations;
}

// The table is built once and shared by all instances, so its functions get the component as an
// argument. Order matters: frameRate is made positive before frameTime takes its default from it,
// and the refresh stands last because selectDurations() reads animID, frameRate and the lists.
const FieldTable* Component_Animation::fieldTable() const
{
    using A = Component_Animation;
    // Durations that are not above zero read as the template's frame duration; the lists of
    // per-frame durations are merged into those read before.
    static const FieldTable table = FieldTable::of<A>(
        field::saved("animID", &A::animID, std::string()), field::saved("userData", &A::userData, std::string()),
        field::saved("frame", &A::frame, 0), field::saved("frameRate", &A::frameRate, 1.0f).afterRead([](A& a) {
            a.frameRate = a.positiveDuration(a.frameRate);
        }),
        field::saved("playing", &A::playing, false), field::saved("looping", &A::looping, false),
        field::saved("reverse", &A::reverse, false),
        field::saved("frameTime", &A::frameTime).defaultFrom([](const A& a) { return a.frameRate; }),
        field::saved("animationsOffsets", &A::animationsOffsets).keepsOnZero().writtenWhen([](const A& a) {
            return !a.animationsOffsets.empty();
        }),
        field::saved("animationsFrameRates", &A::animationsFrameRates)
            .keepsOnZero()
            .writtenWhen([](const A& a) { return !a.animationsFrameRates.empty(); })
            .afterRead([](A& a) {
                // update() adds these values to frameTime in a loop until it is above zero, so an
                // entry of zero or less could keep a looping animation in that loop for ever.
                for (auto& [name, list] : a.animationsFrameRates) {
                    for (float& seconds : list) seconds = a.positiveDuration(seconds);
                }
            }),
        field::refresh(&A::selectDurations));
    return &table;
}

void Component_Animation::onAttach()
{
    Component::onAttach();
    animID.clear();
    frame = 0;
    frameTime = 0.0f;
    playing = false;
}

void Component_Animation::onDetach()
{
    // durations is a copy, so clearing the map does not empty the list that play() and update()
    // index.
    animationsFrameRates.clear();
    Component::onDetach();
}

// ---------------------------------------------------------------- saving

float Component_Animation::positiveDuration(float value) const
{
    // A value of -1 with a template "frameRate" of 0.1 gives 0.1; when the template holds 0 or a
    // text, the result is 1.
    if (usable(value)) return value;
    const JSONNode* fromTemplate = getTemplateEntryProperty("frameRate");
    if (fromTemplate != nullptr && fromTemplate->isNumber() && usable(fromTemplate->as_float()))
        return fromTemplate->as_float();
    return 1.0f;
}

void Component_Animation::selectDurations()
{
    // Without a list of its own the animation gets a list of one entry, which the modulo in play()
    // and update() then applies to every frame. An empty list counts as none, which keeps
    // durations from ever being empty.
    auto own = animationsFrameRates.find(animID);
    if (own != animationsFrameRates.end() && !own->second.empty()) {
        durations = own->second;
    } else {
        durations.assign(1, positiveDuration(frameRate));
    }
}

// ---------------------------------------------------------------- playing

std::vector<Component_Render*> Component_Animation::renders() const
{
    std::vector<Component_Render*> out;
    if (owner == nullptr) return out;
    for (Component* component : owner->getComponents(RENDER))
        if (auto* render = dynamic_cast<Component_Render*>(component)) out.push_back(render);
    return out;
}

void Component_Animation::play(const std::string& name, float frameDuration, bool loop, bool backwards)
{
    animID = name;
    // A starter sets its text after play(), so the text of the animation before is not reported
    // for this one. A non-looping animation without its first frame ends inside play() and reports
    // an empty text.
    userData.clear();
    looping = loop;
    reverse = backwards;
    frameRate = positiveDuration(frameDuration);
    // Set before rewind(), which clears it again when there is no first frame to show.
    playing = true;

    // With {"Default": [0, 0], "Run": [4, -2]}, "Run" moves the first Render component to (4, -2)
    // and any unlisted name moves it back to (0, 0).
    if (!animationsOffsets.empty()) {
        auto offset = animationsOffsets.find(name);
        if (offset == animationsOffsets.end()) offset = animationsOffsets.find(DEFAULT_OFFSETS);
        const std::vector<Component_Render*> all = renders();
        // Neither the animation nor "Default" listed: the offset stays as it was.
        if (offset != animationsOffsets.end() && !all.empty()) {
            all.front()->offsetX = offset->second.first;
            all.front()->offsetY = offset->second.second;
        }
    }
    selectDurations();
    rewind();
    // A list shorter than the animation repeats: with two durations, frame 5 takes entry 1. Read
    // after rewind(), because a reversed start changes the frame, and a listener told of an
    // immediate end may have started another animation, whose frame and durations then count.
    frameTime = durations[static_cast<uint32_t>(frame) % durations.size()];
}

void Component_Animation::playRandom(const std::string& name, int32_t n)
{
    const int32_t index = n >= 1 ? qz::tools::rand() % n : 0;
    // The underscore keeps the variant apart from the frame index: variant 1 of "Idle" has the
    // frames "Idle1_0", "Idle1_1" and so on, which cannot be mistaken for frame 10 of "Idle".
    play(name + std::to_string(index) + "_", frameRate, false, false);
}

void Component_Animation::setFrameRate(float seconds)
{
    // Only the stored rate changes; durations keeps its values until play() or a read of the
    // fields selects them again.
    frameRate = positiveDuration(seconds);
}

void Component_Animation::reloadFrameRate()
{
    const JSONNode* fromTemplate = getTemplateEntryProperty("frameRate");
    // Unlike positiveDuration(), an unusable template value leaves the current rate as it is
    // instead of giving 1.
    if (fromTemplate != nullptr && fromTemplate->isNumber() && usable(fromTemplate->as_float()))
        frameRate = fromTemplate->as_float();
}

bool Component_Animation::showOnRenders(int32_t index)
{
    const std::string plain = numbered(animID, index);
    const std::string prefix = owner != nullptr ? owner->getFramePrefix() : std::string();
    bool shown = false;
    for (Component_Render* render : renders()) {
        const PFG* sheet = render->getSheet();
        if (sheet == nullptr) continue;
        // The choice is made per sheet: with the prefix "Gold_", a sheet that has "Gold_Run3"
        // shows it, another shows its plain "Run3", and one with neither keeps its present
        // picture.
        if (!prefix.empty() && sheet->hasFrame(StringHash(prefix + plain))) {
            render->setFrame(prefix + plain);
            shown = true;
        } else if (sheet->hasFrame(StringHash(plain))) {
            render->setFrame(plain);
            shown = true;
        }
    }
    return shown;
}

void Component_Animation::showIndex(int32_t index, bool rewinding)
{
    if (showOnRenders(index)) {
        frame = index;
        return;
    }
    if (looping) {
        // A looping animation without any frame has nothing to wrap to: it stops.
        if (rewinding) {
            playing = false;
        } else {
            // rewind() comes back here with the flag set, so a missing first frame ends the
            // recursion after one level.
            rewind();
        }
        return;
    }
    // Each end is told with its own event: a listener that starts another animation which ends
    // at once does not rename the end the later listeners hear of.
    EventAnimationEnded ended;
    ended.animID = animID;
    ended.userData = userData;
    // Cleared before the dispatch, because a listener may call play() on this component and
    // clearing it later would stop the new animation.
    playing = false;
    if (owner != nullptr) owner->dispatch(ended);
}

int32_t Component_Animation::runOnAnyRender() const
{
    const std::vector<Component_Render*> all = renders();
    int32_t count = 0;
    for (;; ++count) {
        const std::string name = numbered(animID, count);
        bool any = false;
        // One Render component with frames 0 to 2 and another with 0 to 4 give 5, where
        // countFrames() follows a single component. With no Render component the result is 0.
        for (Component_Render* render : all) any = any || render->hasFrame(name);
        if (!any) return count;
    }
}

void Component_Animation::rewind()
{
    // A reversed run of five frames starts at index 4; with no frames it asks for index -1, which
    // no run contains, and showIndex() then ends or stops it.
    showIndex(reverse ? runOnAnyRender() - 1 : 0, true);
}

void Component_Animation::update(float dt)
{
    if (!playing) return;
    frameTime -= dt;
    // Time left over carries on, so a long step skips frames: 0.1 s frames, frameTime 0.1 and dt
    // 0.25 go to -0.15, -0.05 and 0.05, two frames further. playing is tested each round because
    // showIndex() may end the animation.
    while (playing && frameTime <= 0.0f) {
        frame += reverse ? -1 : 1;
        showIndex(frame, false);
        // A reversed animation that has ended leaves frame at -1; the unsigned cast still gives an
        // index inside the list.
        frameTime += durations[static_cast<uint32_t>(frame) % durations.size()];
    }
}

// ---------------------------------------------------------------- queries

void Component_Animation::showFrame(const std::string& name, int32_t index)
{
    const std::vector<Component_Render*> all = renders();
    if (all.empty()) return;
    const std::string frameName = numbered(name, index);
    if (!all.front()->hasFrame(frameName)) return;
    all.front()->setFrameIfPresent(frameName);
    // animID and frame keep their values, so resume() carries on with the animation that was
    // stopped, not with the frame shown here.
    playing = false;
}

bool Component_Animation::hasAnimation(const std::string& name) const
{
    for (Component_Render* render : renders())
        if (render->hasFrame(numbered(name, 0))) return true;
    return false;
}

int32_t Component_Animation::countFrames(const std::string& name) const
{
    for (Component_Render* render : renders()) {
        if (!render->hasFrame(numbered(name, 0))) continue;
        int32_t count = 1;
        while (render->hasFrame(numbered(name, count))) ++count;
        return count;
    }
    return 0;
}

float Component_Animation::getAnimationDuration(const std::string& name, float frameDuration) const
{
    // One duration stands for all frames: 6 frames at 0.1 s give 0.6. Zero or a negative duration,
    // such as the -1 passed by Component_Defense, selects frameRate, and an unknown name gives 0.
    return static_cast<float>(countFrames(name)) * (frameDuration > 0.0f ? frameDuration : frameRate);
}

void Component_Animation::playLoopOn(Entity* entity, const std::string& name)
{
    // The rate handed on is the one the last play(), setter or read left on that component.
    if (Component_Animation* animation = animationOf(entity)) animation->play(name, animation->frameRate, true, false);
}

void Component_Animation::playOnceOn(Entity* entity, const std::string& name)
{
    if (Component_Animation* animation = animationOf(entity)) animation->play(name, animation->frameRate, false, false);
}

void Component_Animation::playRandomOn(Entity* entity, const std::string& name, int32_t n)
{
    if (Component_Animation* animation = animationOf(entity)) animation->playRandom(name, n);
}

void Component_Animation::showFrameOn(Entity* entity, const std::string& name, int32_t index)
{
    if (Component_Animation* animation = animationOf(entity)) animation->showFrame(name, index);
}
