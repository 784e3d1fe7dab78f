/*
 * Draws shared reaction progress as numbered mask frames and keeps no state of its own. The count
 * lives in the name of the frame a render shows and in the caller's own variables. After attach
 * has loaded the sheet, a reaction can take its number from catchUp, advance it with runFrameTimer
 * and draw it with show, whose false result means the sheet has no such frame.
 */
#include "components/reactions/DamageMask.h"

#include <cmath>
#include <cstdlib>

#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "foundation/Log.h"
#include "pictures/PFG.h"

namespace {

const StringHash kDamageMaskRender("Render");

} // namespace

void DamageMask::attach(Entity& entity, bool clearOnlyWhereLoaded)
{
    for (Component* component : entity.getComponents(kDamageMaskRender)) {
        auto* render = dynamic_cast<Component_Render*>(component);
        if (render == nullptr) continue;
        const bool loaded = render->setMask(SHEET, std::string(PREFIX) + "0");
        if (loaded || !clearOnlyWhereLoaded) render->masked = false;
    }
}

int32_t DamageMask::shownFrame(const Component_Render& render)
{
    const PFGFrame* frame = render.getMaskFrame();
    if (frame == nullptr || frame->name.size() <= 4) return -1;
    // The size test above leaves at least one character here. The first four are skipped without
    // being compared with PREFIX, and text after the digits is ignored.
    const char* digits = frame->name.c_str() + 4;
    char* end = nullptr;
    const long value = std::strtol(digits, &end, 10);
    if (end == digits || value < 0 || value > INT32_MAX) return -1;
    return static_cast<int32_t>(value);
}

int32_t DamageMask::catchUp(const Component_Render& render, int32_t own)
{
    const int32_t shown = shownFrame(render);
    return shown > own ? shown : own;
}

std::string DamageMask::frameName(int32_t n)
{
    return std::string(PREFIX) + std::to_string(n);
}

bool DamageMask::hasFrame(const Component_Render& render, int32_t n)
{
    const PFG* sheet = render.getMaskSheet();
    return sheet != nullptr && n >= 0 && sheet->hasFrame(StringHash(frameName(n)));
}

bool DamageMask::show(Component_Render& render, int32_t n)
{
    if (!hasFrame(render, n)) return false;
    render.setMaskFrame(frameName(n));
    return true;
}

void DamageMask::runFrameTimer(float& timeLeft, float secondsPerFrame, float dt, int32_t& frame)
{
    const float rate = secondsPerFrame > 0.0f ? secondsPerFrame : DEFAULT_FRAME_SECONDS;
    timeLeft -= dt;
    // A NaN would otherwise stay in the timer and stop it for good, since it never compares as 0
    // or less.
    if (!std::isfinite(timeLeft)) timeLeft = rate;
    // A very long step skips whole frames at once instead of counting them one by one.
    if (-timeLeft > rate * 1024.0f) {
        // With a rate of 0.5 and -600.25 left, 1200 frames are added, the time becomes -0.25, and
        // the loop below adds one more. The cap keeps the cast within int32_t.
        const float whole = std::floor(-timeLeft / rate);
        frame += static_cast<int32_t>(std::fmin(whole, 1.0e6f));
        timeLeft += whole * rate;
    }
    while (timeLeft <= 0.0f) {
        timeLeft += rate;
        ++frame;
    }
}

void DamageMask::keepRateUsable(float& secondsPerFrame, const char* owner)
{
    if (secondsPerFrame > 0.0f && std::isfinite(secondsPerFrame)) return;
    qz::tools::log("[%s] a frame rate of %g would never end; %g seconds per frame used", owner,
                   static_cast<double>(secondsPerFrame), static_cast<double>(DEFAULT_FRAME_SECONDS));
    secondsPerFrame = DEFAULT_FRAME_SECONDS;
}
