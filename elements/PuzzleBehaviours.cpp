/*
 * Runs the puzzle blocks: walls that show a checked colour index, a pulser that fires on request,
 * and a switch that fires periodically while on. Both sources send their pulses through
 * firePulsesAround and play a click picked from the element's "on_activate" sounds during setup.
 * State that shows, such as the colour or the on flag, is changed through setters that also update
 * the texture, and loading uses the same setters. After being carried, a source block gets its
 * scale and texture back through resetLook.
 */
#include "elements/PuzzleBehaviours.h"

#include <cstdlib>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/PowerBehaviours.h"
#include "fields/FieldTable.h"
#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

void loadClick(const Particle* owner, ElementSound& sound, const char* event)
{
    if (owner != nullptr && owner->descriptor != nullptr) sound.setFile(owner->descriptor->getRandomSfx(event));
}

void restoreScale(Particle* owner)
{
    if (owner != nullptr && owner->descriptor != nullptr) owner->setTextureScale(owner->descriptor->textureScale);
}

} // namespace

// --- Coloured wall ----------------------------------------------------------------------------

void BrainiacWallBehaviour::setColorIdx(int32_t index)
{
    // Without an owner or descriptor there are no colours to check against, so each index then
    // falls back to 0.
    const size_t colours =
        owner != nullptr && owner->descriptor != nullptr ? owner->descriptor->textureIndexes.size() : 0;
    // The sign is tested first, because a negative index cast to size_t would become huge. With
    // four colours, 3 is kept while 4 and -1 become 0.
    if (index < 0 || static_cast<size_t>(index) >= colours) {
        qz::tools::log("[BrainiacWallBehaviour] no colour %d: colour 0 is shown", index);
        index = 0;
    }
    colorIdx = index;
    applyColour();
}

void BrainiacWallBehaviour::applyColour()
{
    setTexture(static_cast<size_t>(colorIdx));
}

void BrainiacWallBehaviour::configure(const StringHash& variant)
{
    // atoi gives 0 for text that does not start with a number, so such a variant shows the first
    // colour.
    setColorIdx(std::atoi(variant.c_str()));
}

void BrainiacWallBehaviour::refresh()
{
    applyColour();
}

bool BrainiacWallBehaviour::isSameAs(const ParticleBehaviour* other) const
{
    // The cast gives null both for a null argument and for a behaviour of another kind, so either
    // one counts as different.
    const auto* wall = dynamic_cast<const BrainiacWallBehaviour*>(other);
    return wall != nullptr && wall->colorIdx == colorIdx;
}

const FieldTable* BrainiacWallBehaviour::fieldTable() const
{
    using B = BrainiacWallBehaviour;
    // Read through setColorIdx (checked against the element's colours); a copy takes the
    // index as it stands.
    static const FieldTable table =
        FieldTable::of<B>(field::savedVia<B, int32_t>(
                              "colorIdx", [](const B& wall) { return wall.colorIdx; },
                              [](B& wall, const int32_t& index) { wall.setColorIdx(index); }, 0)
                              .notCopied(),
                          field::copied(&B::colorIdx), field::refreshAfterCopy(&B::applyColour));
    return &table;
}

// --- Pulser -----------------------------------------------------------------------------------

void PulserBehaviour::setup()
{
    loadClick(owner, sound, "on_activate");
}

void PulserBehaviour::onRemoved()
{
    sound.release();
}

void PulserBehaviour::pulse()
{
    // Without an electricity field no pulse is sent, but the click is still played.
    if (ElectroField* field = getElectroField()) firePulsesAround(*field, owner->cell.x, owner->cell.y);
    sound.play(getHost());
}

void PulserBehaviour::resetLook()
{
    restoreScale(owner);
    // The list must not be empty, since its size is the divisor of the modulo below. The pair is
    // drawn at random, so a pulser may look different after being carried.
    if (owner != nullptr && owner->descriptor != nullptr && !owner->descriptor->textureIndexes.empty()) {
        const auto& pairs = owner->descriptor->textureIndexes;
        owner->setTextureIndexes(pairs[static_cast<size_t>(qz::tools::rand()) % pairs.size()]);
    }
}

// --- Switch -----------------------------------------------------------------------------------

void SwitchBehaviour::setup()
{
    // Setup overwrites the state and both counts, so saved or edited values last only if they are
    // applied after it.
    on = false;
    steps = 0;
    numStepsToElectrify = 32;
    setTexture(0);
    loadClick(owner, sound, "on_activate");
}

bool SwitchBehaviour::update()
{
    // The step count advances only while the switch is on. With the period of 32 from setup, the
    // pulse comes on the 32nd counted update.
    if (!on) return false;
    ++steps;
    if (steps < numStepsToElectrify) return false;
    if (ElectroField* field = getElectroField()) firePulsesAround(*field, owner->cell.x, owner->cell.y);
    steps = 0;
    return false;
}

void SwitchBehaviour::onRemoved()
{
    sound.release();
}

bool SwitchBehaviour::onInteract()
{
    // The event holds this object's address, so it is usable only as long as the switch exists.
    qz::tools::GlobalNotifier::getInstance().postEvent("open_switch", qz::tools::Any(SwitchTarget{owner->cell, this}));
    return true;
}

void SwitchBehaviour::showState()
{
    // The element needs its off look as texture 0 and its on look as texture 1.
    setTexture(on ? 1 : 0);
}

void SwitchBehaviour::setOn(bool value)
{
    // Sets the state without a click, so loading a saved switch is silent; toggle is the one that
    // plays the sound.
    on = value;
    showState();
}

void SwitchBehaviour::toggle()
{
    on = !on;
    sound.play(getHost());
    showState();
}

void SwitchBehaviour::resetLook()
{
    restoreScale(owner);
    // The texture follows the on flag, so carrying a switch does not change the state it shows.
    showState();
}

const FieldTable* SwitchBehaviour::fieldTable() const
{
    using S = SwitchBehaviour;
    // "steps" and "numStepsToElectrify" read 0 unless numbers; "on" shows its texture.
    static const FieldTable table = FieldTable::of<S>(field::saved("steps", &S::steps, 0),
                                                      field::saved("numStepsToElectrify", &S::numStepsToElectrify, 0),
                                                      field::savedVia<S, bool>(
                                                          "on", [](const S& button) { return button.on; },
                                                          [](S& button, const bool& on) { button.setOn(on); }, false));
    return &table;
}

void registerPuzzleBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("BrainiacWall", [] { return new BrainiacWallBehaviour(); });
    r->registerFactory("Pulser", [] { return new PulserBehaviour(); });
    r->registerFactory("Switch", [] { return new SwitchBehaviour(); });
}
