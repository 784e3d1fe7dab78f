/*
 * Steps the renders of an entity through the numbered frames of a mask sheet. takeRenders runs on
 * BoardReady, collects the renders, gives them the sheet and learns the frame count, which the
 * other methods depend on. After that either update advances currentFrame by time or setProgress
 * picks it from a fraction, and both pass it on through showFrame.
 */
#include "components/presentation/Component_Mask.h"

#include <algorithm>
#include <cmath>

#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "pictures/PFG.h"

namespace {

const StringHash MASK_COMPONENT("Mask");
const StringHash MASK_RENDER("Render");

} // namespace

Component_Mask* Component_Mask::getFrom(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Mask*>(entity->getComponent(MASK_COMPONENT)) : nullptr;
}

const FieldTable* Component_Mask::fieldTable() const
{
    using C = Component_Mask;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("pfg", &C::pfg, std::string("MaskMelt")), field::saved("frame", &C::frame, std::string("Mask")),
        field::saved("timer", &C::timer, 0.0f), field::saved("frameTime", &C::frameTime, 0.01f),
        field::saved("currentFrame", &C::currentFrame, 0), field::copied(&C::frameCount));
    return &table;
}

void Component_Mask::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

std::string Component_Mask::frameName(int32_t n) const
{
    return frame + std::to_string(n);
}

void Component_Mask::takeRenders()
{
    renders.clear();
    // Zero stands for no usable sheet: setProgress then does nothing, and update switches the
    // component off at its first due step.
    frameCount = 0;
    if (owner == nullptr) return;
    for (Component* component : owner->getComponents(MASK_RENDER))
        if (auto* render = dynamic_cast<Component_Render*>(component)) renders.push_back(render);
    // A sheet named by the world file is refused like a missing one.
    if (!qz::tools::strings::isSafeResourceName(pfg)) {
        qz::tools::log("[Component_Mask] refused mask sheet name \"%s\"", pfg.c_str());
        return;
    }
    const std::string path = SHEET_FOLDER + pfg + ".pfg";
    for (Component_Render* render : renders) render->setMask(path, frameName(currentFrame));
    // All renders were given the same path, so the first one's sheet is enough for the count.
    const PFG* sheet = renders.empty() ? nullptr : renders.front()->getMaskSheet();
    frameCount = sheet != nullptr ? static_cast<int32_t>(sheet->getFrames().size()) : 0;
}

void Component_Mask::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) takeRenders();
}

void Component_Mask::showFrame(int32_t n)
{
    const std::string name = frameName(n);
    for (Component_Render* render : renders) {
        render->masked = true;
        render->setMaskFrame(name);
    }
}

void Component_Mask::update(float dt)
{
    timer += dt;
    // At most one frame is advanced per call and the remainder is kept. With a frameTime of 0.01
    // and a dt of 0.016, the first call shows frame 1 and leaves 0.006 in the timer.
    if (!(timer > frameTime)) return;
    ++currentFrame;
    timer -= frameTime;
    if (currentFrame >= frameCount) {
        // No new frame is set here, so the renders keep the last one shown while currentFrame
        // stands one past the end.
        setEnabled(false);
        return;
    }
    showFrame(currentFrame);
}

void Component_Mask::setProgress(float fraction)
{
    if (frameCount <= 0) return;
    // NaN is turned into 0 first, because clamp would let it through and converting it to an
    // integer is undefined.
    const float f = std::clamp(std::isnan(fraction) ? 0.0f : fraction, 0.0f, 1.0f);
    // With 20 frames, 0.5 gives frame 10; 1.0 would give 20, which the cap turns into 19, the last
    // frame.
    const int32_t n = std::min(frameCount - 1, static_cast<int32_t>(static_cast<float>(frameCount) * f));
    if (n == currentFrame) return;
    currentFrame = n;
    showFrame(n);
}
