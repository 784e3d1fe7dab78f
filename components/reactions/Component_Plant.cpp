/*
 * Takes a plant from landing to full growth and lets another entity suspend it. Collision events
 * set onTerrain, update combines that flag with the sampled light and calls startGrowing, and the
 * end of the "Grow" animation leads to finishGrowing. The flags growing and grown carry the state
 * between these calls: both are clear while the plant waits, growing is set during the animation
 * and grown from then on. Smog is taken out on a separate timer in update, whatever the growth
 * state.
 */
#include "components/reactions/Component_Plant.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/reactions/Component_PixelPerfectCollision.h"
#include "components/reactions/Component_Rooted.h"
#include "components/reactions/Component_Seed.h"
#include "components/reactions/Component_Split.h"
#include "elements/LightProbe.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/GameEvents.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/WeatherField.h"

namespace {

const StringHash kPlantSelf("Plant");
const StringHash kPlantGravity("Gravity");
const StringHash kPlantFossilize("Fossilize");
const StringHash kPlantAnimation("Animation");
const StringHash kPlantRender("Render");
const StringHash kPlantVoid("Void");

// A box coordinate truncated to its cell, far values kept far without overflowing.
int32_t plantCellOf(float v)
{
    // NaN passes through std::clamp and converting it to an integer is undefined, so it is
    // answered first. The limits of 1e9 fit in an int32_t.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(v, -1.0e9f, 1.0e9f)));
}

} // namespace

Component_Plant::Component_Plant() = default;
Component_Plant::~Component_Plant() = default;

const FieldTable* Component_Plant::fieldTable() const
{
    using P = Component_Plant;
    // onTerrain and timer go to a copy but have no saved name, so a loaded plant must be hit from
    // below by its terrain again before it can grow.
    static const FieldTable table =
        FieldTable::of<P>(field::saved("terrains", &P::terrains), field::saved("growing", &P::growing, false),
                          field::saved("grown", &P::grown, false), field::saved("smogClean", &P::smogClean, 1.0f),
                          field::copied(&P::onTerrain), field::copied(&P::timer));
    return &table;
}

bool Component_Plant::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // A plant without the list of what it grows on is refused.
    const qz::tools::JSONNode* list = findProperty("terrains", json, templateNode, false).node;
    return list != nullptr && list->isArray();
}

void Component_Plant::onAttach()
{
    Component::onAttach();
    // Attaching starts the plant over: growth flags, smog rate and timer set earlier on this
    // instance are lost here.
    growing = grown = onTerrain = false;
    smogClean = 1.0f;
    timer = 0.0f;
    // The probe follows the player's light setting by itself.
    light = LightProbe::make(1, 1);
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::AnimationEnded);
}

void Component_Plant::lightWindow(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    x0 = plantCellOf(owner->x);
    // The window begins one column left of the box, except at column 0. With x = 10, width = 6 and
    // y = 20 it covers columns 9 to 16 and rows 20 to 23, because x1 = 17 and y1 = 24 are
    // excluded.
    if (x0 != 0) x0 -= 1;
    x1 = plantCellOf(owner->x + owner->width + 1.0f);
    y0 = plantCellOf(owner->y);
    y1 = plantCellOf(owner->y + 4.0f);
}

uint8_t Component_Plant::sampleLight() const
{
    GameBoard* board = getBoard();
    if (owner == nullptr || board == nullptr || !light) return 0;
    int32_t x0, y0, x1, y1;
    lightWindow(x0, y0, x1, y1);
    return light->getLightOver(*board, x0, y0, x1, y1);
}

void Component_Plant::update(float dt)
{
    // The light is sampled last, so a plant that is grown, growing or off its terrain skips that
    // work.
    if (!grown && !growing && onTerrain && sampleLight() > LIGHT_NEEDED) startGrowing();
    timer += dt;
    if (timer >= 1.0f) {
        GameBoard* board = getBoard();
        if (WeatherField* weather = board != nullptr ? board->getWeather() : nullptr)
            weather->smog = std::max(0.0f, weather->smog - smogClean);
        // Subtracting keeps the remainder. One update takes smog out at most once: a dt of 2.5
        // from zero leaves 1.5, and the next update takes the second share.
        timer -= 1.0f;
    }
}

void Component_Plant::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        if (hit->particle == nullptr) return;
        const ParticleDescriptor* descriptor = hit->particle->getDescriptor();
        const StringHash type = descriptor != nullptr ? descriptor->type : StringHash("");
        if (type == kPlantVoid) {
            owner->kill();
            return;
        }
        // A later hit from below decides anew, so touching a type outside the list clears the
        // flag, while hits on other sides leave it. Once growth has begun the flag no longer
        // changes.
        if (!growing && !grown && hit->side == EventCollision::Bottom)
            onTerrain = std::find(terrains.begin(), terrains.end(), type) != terrains.end();
        return;
    }
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    // Burning plays the growth backwards: its end is no growth.
    if (ended != nullptr && ended->animID == "Grow" && ended->userData != BURNING) finishGrowing();
}

void Component_Plant::startGrowing()
{
    // Set first because update tests it: without it the next step would start the growth again.
    // finishGrowing clears it.
    growing = true;
    for (Component* component : owner->getComponents(kPlantAnimation)) {
        if (auto* animation = dynamic_cast<Component_Animation*>(component))
            animation->play("Grow", 0.25f, false, false);
    }
    growSound.setFile(owner->getSfx("on_start_growing"));
    GameBoard* board = getBoard();
    if (board != nullptr && growSound.hasFile()) growSound.play(board->getHost());
}

void Component_Plant::finishGrowing()
{
    growing = false;
    grown = true;
    for (Component* component : owner->getComponents(kPlantRender)) {
        if (auto* render = dynamic_cast<Component_Render*>(component)) render->setFrame("Idle");
    }
    // Ends the sound that startGrowing began; it is a member so that both methods reach the same
    // one.
    growSound.release();
    postGameEvent(StringHash("grown_" + owner->getType().text()));
}

void Component_PlantControlByOther::startControlBy(Entity*)
{
    if (owner == nullptr) return;
    for (const StringHash* name : {&kPlantSelf, &kPlantGravity, &kPlantFossilize})
        owner->setComponentEnabled(*name, false);
}

void Component_PlantControlByOther::stopControlBy(Entity*)
{
    if (owner == nullptr) return;
    // The three are switched on whatever state they had before the control began.
    for (const StringHash* name : {&kPlantSelf, &kPlantGravity, &kPlantFossilize})
        owner->setComponentEnabled(*name, true);
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kPlantRender))) render->angle = 0.0f;
}

// The factories capture nothing and make a new object per call, so instances share no state
// through them.
void registerPlantComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Plant", [] { return new Component_Plant(); });
    registry.registerFactory("PPCollision", [] { return new Component_PixelPerfectCollision(); });
    registry.registerFactory("PlantControlByOther", [] { return new Component_PlantControlByOther(); });
    registry.registerFactory("Rooted", [] { return new Component_Rooted(); });
    registry.registerFactory("Seed", [] { return new Component_Seed(); });
    registry.registerFactory("Split", [] { return new Component_Split(); });
}
