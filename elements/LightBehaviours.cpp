/*
 * Drives the elements that light up: lamps with a light on the board, and LEDs that only change
 * their own colour and glow. Bulb and LED work as countdowns: power next to them refills the
 * counter, each update takes one off, and reaching zero turns them dark. Events and repainting
 * happen on the change between dark and lit, not on every step. The lamps need setup before shine,
 * which does nothing without a light, and onRemoved to give the light back.
 */
#include "elements/LightBehaviours.h"

#include <cstdint>
#include <cstdlib>

#include "elements/ParticleBehaviourRegistry.h"
#include "entities/OmniLight.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"

namespace {

// The step that refills the counter also takes one off: it ends at 9, so the bulb goes dark on the
// ninth unpowered update in a row.
constexpr int32_t BULB_LIT_STEPS = 10;
// A dark bulb shows its palette colour at a third, without glow.
constexpr int BULB_DARK_DIVISOR = 3;
// Counts like the bulb's: a powered update leaves 29, and the 29th unpowered one after it turns
// the LED dark.
constexpr int32_t LED_LIT_STEPS = 30;
constexpr float LED_GLOW = 0.5f;

} // namespace

// --- Lamps ----------------------------------------------------------------------------------

void LampBehaviour::setup()
{
    GameBoard* board = getBoard();
    // An existing light is kept, so a repeated setup does not put a second one in the board's
    // list.
    if (board == nullptr || owner == nullptr || light != nullptr) return;
    light = OmniLight::create(*board, false, OmniLight::STANDARD_SIZE, owner->position, OmniLight::STANDARD_COLOUR);
    lightBoard = board;
}

void LampBehaviour::onRemoved()
{
    // Uses the board remembered at setup, so the light goes back to the list it came from.
    // Clearing both pointers makes a second call do nothing and lets a later setup create a new
    // light.
    if (light != nullptr && lightBoard != nullptr) lightBoard->removeLight(light);
    light = nullptr;
    lightBoard = nullptr;
}

void LampBehaviour::shine()
{
    if (light == nullptr || owner == nullptr) return;
    // Placed anew on each call, so the light follows a particle that has moved: cell (4, 7) gives
    // (4.5, 7.5).
    light->placeAt(Vec2f{static_cast<float>(owner->cell.x) + 0.5f, static_cast<float>(owner->cell.y) + 0.5f});
    light->active = true;
}

void BulbBehaviour::setup()
{
    LampBehaviour::setup();
    onSteps = 0;
    showLit(false);
}

void BulbBehaviour::showLit(bool lit)
{
    if (owner == nullptr) return;
    const ParticleDescriptor* descriptor = owner->getDescriptor();
    // Starts from the palette where there is one, not from the colour on show, so repeated dimming
    // does not add up: a red of 200 is shown dark as 66 each time.
    ParticleColor colour =
        descriptor != nullptr && !descriptor->palette.empty() ? descriptor->palette.front() : owner->color;
    if (!lit) {
        colour.r = static_cast<uint8_t>(colour.r / BULB_DARK_DIVISOR);
        colour.g = static_cast<uint8_t>(colour.g / BULB_DARK_DIVISOR);
        colour.b = static_cast<uint8_t>(colour.b / BULB_DARK_DIVISOR);
    }
    owner->setColor(colour);
    owner->setGlowStrength(lit && descriptor != nullptr ? descriptor->glowStrength : 0.0f);
}

bool BulbBehaviour::update()
{
    if (isPoweredAdjacent(true)) {
        // Zero means the bulb was dark, so a pulse that arrives while it is lit only extends the
        // time, with no new event.
        if (onSteps == 0) {
            postGameEvent("bulb_ON");
            showLit(true);
        }
        onSteps = BULB_LIT_STEPS;
    }
    if (onSteps <= 0) return true;
    --onSteps;
    if (onSteps == 0) {
        if (light != nullptr) light->active = false;
        showLit(false);
        // Still reports activity on the step it goes dark; quiet follows from the next unpowered
        // update.
        return false;
    }
    shine();
    return false;
}

bool BrightBehaviour::update()
{
    // Nothing here switches the light off again, so it stays lit after the behaviour reports
    // quiet.
    shine();
    return true;
}

// --- LED ------------------------------------------------------------------------------------

const FieldTable* LEDBehaviour::fieldTable() const
{
    // The lit flag is not saved. A freshly loaded LED with charge left starts with it false, so
    // its next update paints the full colour and glow again.
    static const FieldTable table = FieldTable::of<LEDBehaviour>(field::saved("colorIdx", &LEDBehaviour::colorIdx, 0),
                                                                 field::saved("charge", &LEDBehaviour::charge, 0));
    return &table;
}

ParticleColor LEDBehaviour::fullColour() const
{
    const ParticleDescriptor* descriptor = owner != nullptr ? owner->getDescriptor() : nullptr;
    // Without a palette the particle's present colour stands in, and without an owner a default
    // one.
    if (descriptor == nullptr || descriptor->palette.empty()) return owner != nullptr ? owner->color : ParticleColor{};
    const bool inside = colorIdx >= 0 && static_cast<size_t>(colorIdx) < descriptor->palette.size();
    return descriptor->palette[inside ? static_cast<size_t>(colorIdx) : 0];
}

ParticleColor LEDBehaviour::dimColour() const
{
    ParticleColor c = fullColour();
    c.r = static_cast<uint8_t>(c.r >> 1);
    c.g = static_cast<uint8_t>(c.g >> 1);
    c.b = static_cast<uint8_t>(c.b >> 1);
    return c;
}

void LEDBehaviour::configure(const StringHash& variant)
{
    // The variant is a decimal number; anything else reads as 0.
    const long index = std::strtol(variant.c_str(), nullptr, 10);
    // The range is checked before narrowing, which matters where long has 64 bits. The palette is
    // not consulted here; fullColour falls back to colour 0 for an index beyond it.
    colorIdx = index < INT32_MIN || index > INT32_MAX ? 0 : static_cast<int32_t>(index);
    if (owner != nullptr) owner->setColor(dimColour());
    charge = 0;
}

bool LEDBehaviour::deserialize(const qz::tools::JSONNode* node)
{
    ParticleBehaviour::deserialize(node);
    const ParticleDescriptor* descriptor = owner != nullptr ? owner->getDescriptor() : nullptr;
    // Can only run after the base class has read the fields. Without a descriptor there is no
    // palette to check against, and the index stays as read.
    if (descriptor != nullptr && (colorIdx < 0 || static_cast<size_t>(colorIdx) >= descriptor->palette.size())) {
        qz::tools::log("[LEDBehaviour] colour index %d is outside the palette of %zu colours: 0 used", colorIdx,
                       descriptor->palette.size());
        colorIdx = 0;
    }
    return true;
}

bool LEDBehaviour::update()
{
    if (isPoweredAdjacent(true)) {
        if (charge == 0) postGameEvent("led_ON");
        charge = LED_LIT_STEPS;
    }
    if (charge < 1) return true;
    --charge;
    if (charge == 0) {
        if (owner != nullptr) {
            owner->setColor(dimColour());
            owner->setGlowStrength(0.0f);
        }
        lit = false;
        return false;
    }
    // Paints once per lighting; later steps only count down until the dark branch clears the flag.
    if (!lit) {
        if (owner != nullptr) {
            owner->setColor(fullColour());
            owner->setGlowStrength(LED_GLOW);
        }
        lit = true;
    }
    return false;
}

bool LEDBehaviour::isSameAs(const ParticleBehaviour* other) const
{
    const auto* led = dynamic_cast<const LEDBehaviour*>(other);
    // Null and other kinds of behaviour fail the cast and compare as different. Charge is left
    // out, so a lit and a dark LED of one colour are the same.
    return led != nullptr && led->colorIdx == colorIdx;
}

void registerLightBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Bulb", [] { return new BulbBehaviour(); });
    r->registerFactory("Bright", [] { return new BrightBehaviour(); });
    r->registerFactory("LED", [] { return new LEDBehaviour(); });
}
