/*
 * Forwards what the boss's Defense reports to two places: the alpha of the owner's Render and the
 * boss bar of the arcade HUD.
 */
#include "components/combat/Component_BossDefenseDisplay.h"

#include <cmath>

#include "components/combat/BossHudHost.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {
const StringHash BOSS_DISPLAY_RENDER("Render");
constexpr float BOSS_DISPLAY_PI = 3.14159265f;
} // namespace

Component* createBossDefenseDisplay()
{
    return new Component_BossDefenseDisplay();
}

const FieldTable* Component_BossDefenseDisplay::fieldTable() const
{
    using C = Component_BossDefenseDisplay;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("showInvulnerability", &C::blinkWhileInvulnerable, false));
    return &table;
}

uint8_t Component_BossDefenseDisplay::blinkAlpha(float timeLeft)
{
    // The cosine completes three cycles per second and ends bright: 0 s left gives 255, 1/12 s
    // gives 175, 1/6 s gives 95.
    const float value = (std::cos(6.0f * BOSS_DISPLAY_PI * timeLeft) * 0.5f + 0.5f) * 160.0f + 95.0f;
    if (!(value > 0.0f)) return 0;
    return static_cast<uint8_t>(std::min(255, static_cast<int32_t>(value)));
}

void Component_BossDefenseDisplay::setAlpha(uint8_t alpha)
{
    if (owner == nullptr) return;
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(BOSS_DISPLAY_RENDER)))
        render->color.a = alpha;
}

void Component_BossDefenseDisplay::attachDefense(Component_Defense*)
{
    setAlpha(255);
}

void Component_BossDefenseDisplay::showInvulnerability(float timeLeft, float)
{
    if (blinkWhileInvulnerable) setAlpha(blinkAlpha(timeLeft));
}

void Component_BossDefenseDisplay::endInvulnerability()
{
    // Runs whether or not blinking is on, so clearing the flag in mid-blink can't leave the boss
    // half transparent.
    setAlpha(255);
}

void Component_BossDefenseDisplay::showHealth(float health, float maxHealth)
{
    BossHudHost& hud = BossHudHost::get();
    // The negated test also rejects a NaN maximum, so the division below has a positive divisor;
    // 30 of 120 shows as 25.
    if (!hud.isArcadeShowing() || !(maxHealth > 0.0f)) return;
    hud.setBossHealth(health / maxHealth * 100.0f);
}
