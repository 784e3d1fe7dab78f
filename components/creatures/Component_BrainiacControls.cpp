/*
 * Gives the carrier its on-screen buttons: one that attaches or releases the body, and one for
 * each of the first ten modules, whose cell is painted in the button's colour. refreshButtons
 * rebuilds the whole set from the current body through CarrierControlsHost. The callbacks it
 * stores carry a particle pointer, which may no longer belong to the body when the button is
 * pressed. The module handlers therefore check it with holdsModule first, and if that fails they
 * reset the module looks and rebuild the buttons.
 */
#include <string>

#include "components/body/Component_Shape.h"
#include "components/creatures/CarrierControlsHost.h"
#include "components/creatures/Component_Brainiac.h"
#include "elements/PuzzleBehaviours.h"
#include "foundation/audio/Sound.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {
const StringHash CONTROLS_PULSER("Pulser");
const StringHash CONTROLS_SWITCH("Switch");
const char* const CONTROLS_ATTACH_ICON = "IconArcadeAttach";
const char* const CONTROLS_DETACH_ICON = "IconArcadeDetach";
const char* const CONTROLS_PULSER_ICON = "IconArcadePulsar";
const char* const CONTROLS_SWITCH_ON_ICON = "IconArcadeSwitchOn";
const char* const CONTROLS_SWITCH_OFF_ICON = "IconArcadeSwitchOff";
// Touch phases: module buttons act when a touch begins, the attach button when it ends.
constexpr int32_t CONTROLS_BEGAN = 0;
constexpr int32_t CONTROLS_ENDED = 2;

// Fills in only what the table knows; name, icon and callback are left to the caller.
void controlsApplyRow(CarrierButton& button, const Component_Brainiac::ButtonRow& row)
{
    button.label = row.label;
    button.keyCode = row.keyCode;
    button.lightingKey = row.lightingKey;
    button.red = row.red;
    button.green = row.green;
    button.blue = row.blue;
}
} // namespace

// Keys are the engine's letter codes (A = 124); lighting keys row × 256 + column.
const std::array<Component_Brainiac::ButtonRow, 11> Component_Brainiac::BUTTON_TABLE = {{
    {"M", 136, 4 * 256 + 9, 255, 0, 77},
    {"K", 134, 3 * 256 + 9, 0, 228, 54},
    {"O", 138, 2 * 256 + 10, 41, 173, 255},
    {"N", 137, 4 * 256 + 8, 255, 204, 170},
    {"J", 133, 3 * 256 + 8, 131, 118, 156},
    {"I", 132, 2 * 256 + 9, 255, 119, 168},
    {"B", 125, 4 * 256 + 7, 255, 163, 0},
    {"H", 131, 3 * 256 + 7, 255, 236, 39},
    {"U", 144, 2 * 256 + 8, 194, 195, 199},
    {"V", 145, 4 * 256 + 6, 29, 43, 83},
    {"G", 130, 3 * 256 + 6, 126, 37, 83},
}};

void Component_Brainiac::paintCell(Particle* particle, uint8_t red, uint8_t green, uint8_t blue)
{
    if (particle == nullptr) return;
    // Texture scale and indexes are zeroed so that the cell shows the plain colour, at full
    // opacity.
    particle->setTextureScale(0.0f);
    particle->setTextureIndexes({0.0f, 0.0f});
    particle->setColor(ParticleColor{red, green, blue, 255});
}

// The particle must not be null. The name, such as "Switch 12, 7", comes from the cell at build
// time and is the key for setButtonIcon, so the callback keeps its own copy in case the body
// moves.
CarrierButton Component_Brainiac::makeModuleButton(Particle* particle) const
{
    CarrierButton button;
    const std::string typeName = particle->getDescriptor() != nullptr ? particle->getDescriptor()->type.text() : "";
    button.name = typeName + " " + std::to_string(particle->cell.x) + ", " + std::to_string(particle->cell.y);
    button.particle = particle;
    // The callbacks change the carrier later, although building a button does not, hence the cast.
    auto* self = const_cast<Component_Brainiac*>(this);
    if (particle->getDescriptor() != nullptr && particle->getDescriptor()->type == CONTROLS_SWITCH) {
        const auto* sw = dynamic_cast<const SwitchBehaviour*>(particle->getBehaviour());
        button.icon = sw != nullptr && sw->isOn() ? CONTROLS_SWITCH_ON_ICON : CONTROLS_SWITCH_OFF_ICON;
        const std::string name = button.name;
        button.callback = [self, name, particle](int32_t touch) { self->onSwitchButton(name, particle, touch); };
    } else {
        button.icon = CONTROLS_PULSER_ICON;
        button.callback = [self, particle](int32_t touch) { self->onPulserButton(particle, touch); };
    }
    return button;
}

void Component_Brainiac::refreshButtons()
{
    CarrierControlsHost& host = CarrierControlsHost::get();
    host.showMovementKeys();
    // Leaves buttonsShown as it is, so update calls again while control lasts. The movement keys
    // have been requested by then either way.
    if (!host.isArcadeShowing()) return;
    buttonsShown = true;
    // Modules are collected anew so that the buttons match the body as it is now.
    collectModules();
    host.removeAllButtons();

    CarrierButton attach;
    attach.name = "AttachDettach";
    attach.icon = attached.empty() ? CONTROLS_ATTACH_ICON : CONTROLS_DETACH_ICON;
    controlsApplyRow(attach, BUTTON_TABLE[0]);
    attach.callback = [this](int32_t touch) { onAttachButton(touch); };
    host.addButtonAt(attach, 0);

    // Row 0 belongs to the attach button, so modules[0] gets row 1 ("K") and modules[9] row 10
    // ("G"). Further modules get no button.
    for (std::size_t k = 0; k < modules.size() && k + 1 < BUTTON_TABLE.size(); ++k) {
        Particle* particle = particleAt(modules[k], lastGridPosition);
        // A skipped module leaves its row unused; the ones after it keep their keys.
        if (particle == nullptr || particle->getDescriptor() == nullptr) continue;
        const ButtonRow& row = BUTTON_TABLE[k + 1];
        CarrierButton button = makeModuleButton(particle);
        controlsApplyRow(button, row);
        host.addButton(button);
        paintCell(particle, row.red, row.green, row.blue);
    }
}

bool Component_Brainiac::holdsModule(const Particle* particle) const
{
    // A button outlives its cell when the body changed under it: only a particle still on a
    // module cell is worked.
    if (particle == nullptr) return false;
    // Compares addresses only and never reads through the pointer, so a stale one does no harm
    // here.
    for (const Cell& cell : modules)
        if (particleAt(cell, lastGridPosition) == particle) return true;
    return false;
}

void Component_Brainiac::onAttachButton(int32_t touchType)
{
    if (touchType != CONTROLS_ENDED) return;
    // Another chance to create the sounds if there was no board before.
    makeSounds();
    // Silences both, so quick presses do not overlap attach and release sounds.
    stopSounds();
    qz::tools::Sound* sound = nullptr;
    if (!attached.empty()) {
        detachAll();
        sound = detachSound;
    } else {
        // May find nothing to attach. The sound plays all the same, and the icon still offers to
        // attach.
        attachAround();
        sound = attachSound;
    }
    if (sound != nullptr) sound->play();
    refreshButtons();
}

void Component_Brainiac::onPulserButton(Particle* particle, int32_t touchType)
{
    if (touchType != CONTROLS_BEGAN) return;
    // A null particle falls through to the rebuild at the end.
    if (!holdsModule(particle)) particle = nullptr;
    auto* pulser = particle != nullptr ? dynamic_cast<PulserBehaviour*>(particle->getBehaviour()) : nullptr;
    if (pulser != nullptr) {
        pulser->pulse();
        return;
    }
    // Runs on the old module list; refreshButtons replaces that list, after which dropped cells
    // could not be reached.
    restoreModules();
    refreshButtons();
}

void Component_Brainiac::onSwitchButton(const std::string& name, Particle* particle, int32_t touchType)
{
    if (touchType != CONTROLS_BEGAN) return;
    if (!holdsModule(particle)) particle = nullptr;
    auto* sw = particle != nullptr ? dynamic_cast<SwitchBehaviour*>(particle->getBehaviour()) : nullptr;
    if (sw == nullptr) {
        restoreModules();
        refreshButtons();
        return;
    }
    // Taken before the toggle and painted back after it, so the cell keeps its button's colour
    // whatever the toggle does to its look.
    const ParticleColor colour = particle->color;
    sw->toggle();
    paintCell(particle, colour.r, colour.g, colour.b);
    // Read after the toggle, so the icon shows the new state without rebuilding the buttons.
    CarrierControlsHost::get().setButtonIcon(name, sw->isOn() ? CONTROLS_SWITCH_ON_ICON : CONTROLS_SWITCH_OFF_ICON);
}
