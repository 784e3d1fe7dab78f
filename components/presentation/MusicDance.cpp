/*
 * Compares the wish to dance with the dancing flag and, only where they differ, sets or clears the
 * custom idle animation of the entity's motion.
 */
#include "components/presentation/MusicDance.h"

#include "components/body/Component_Motion.h"
#include "components/presentation/Component_MusicOverride.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"

namespace {

const StringHash kMusicDanceRender("Render");

} // namespace

bool MusicDance::step(float dt, bool listening, Entity* entity)
{
    checkTimer -= dt;
    bool wantDance = false;
    if (listening) {
        if (checkTimer <= 0.0f) {
            checkTimer = CHECK_INTERVAL;
            wantDance = Component_MusicOverride::isPlaying();
        } else {
            // Between looks the present state is kept. Without listening, wantDance stays false,
            // so a dance ends at once and does not wait for the timer.
            wantDance = dancing;
        }
    }
    Component_Motion* motion = Component_Motion::get(entity);
    if (dancing && !wantDance) {
        if (motion != nullptr) motion->customIdleAnimationId.clear();
        dancing = false;
    } else if (!dancing && wantDance && entity != nullptr) {
        auto* render = dynamic_cast<Component_Render*>(entity->getComponent(kMusicDanceRender));
        // Without the frame, dancing stays false and the sheet is checked again at the next look
        // that hears music.
        if (render != nullptr && render->hasFrame("Dance0")) {
            if (motion != nullptr) motion->customIdleAnimationId = DANCE_ANIMATION;
            dancing = true;
        }
    }
    return dancing;
}
