/*
 * Edits the step interval of one battery or switch on the board through a row of toggles that act
 * as radio buttons. setBattery() or setSwitch() records the kind, cell and element type, and
 * bindToggles() then shows the current interval and starts watching the cell. No pointer to the
 * particle is kept: each read or write looks it up again by cell and type, since it may vanish or
 * be replaced while the popup is open. A choice is written at once, so the OK button only closes.
 */
#include "gui/editor/BatteryScreen.h"

#include "elements/ParticleBehaviour.h"
#include "elements/PowerBehaviours.h"
#include "elements/PuzzleBehaviours.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "base/EventListener.h"
#include "ui/UICheckBox.h"

using namespace cocos2d;

const std::string BatteryScreen::LAYOUT_NAME = "BatteryScreen";

BatteryScreen* BatteryScreen::create()
{
    return createPopup<BatteryScreen>();
}

const std::string& BatteryScreen::layoutName()
{
    return LAYOUT_NAME;
}

void BatteryScreen::setup()
{
    // Touches outside the popup's own controls go on to the listeners below.
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { close(); }, nullptr);
}

std::string BatteryScreen::togglePath(int32_t value)
{
    return "center/MainPanel/ToggleSpeed" + std::to_string(value);
}

ui::CheckBox* BatteryScreen::getToggle(int32_t value)
{
    return getControl<ui::CheckBox>(togglePath(value));
}

Particle* BatteryScreen::particleAt(const CellCoord& at)
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr || !grid->isInside(at.x, at.y)) return nullptr;
    return grid->getParticle(at.x, at.y);
}

Particle* BatteryScreen::targetParticle()
{
    Particle* particle = particleAt(cell);
    // The type recorded on opening must still match, so another element that has since taken the
    // cell is not edited by mistake.
    return particle != nullptr && particle->getType() == element ? particle : nullptr;
}

BatteryBehaviour* BatteryScreen::resolveBattery()
{
    Particle* particle = kind == Kind::Battery ? targetParticle() : nullptr;
    return particle != nullptr ? dynamic_cast<BatteryBehaviour*>(particle->getBehaviour()) : nullptr;
}

int32_t* BatteryScreen::resolveSwitch()
{
    // The result points into the live behaviour, so callers use it at once and do not store it.
    Particle* particle = kind == Kind::Switch ? targetParticle() : nullptr;
    auto* element = particle != nullptr ? dynamic_cast<SwitchBehaviour*>(particle->getBehaviour()) : nullptr;
    return element != nullptr ? &element->numStepsToElectrify : nullptr;
}

// Gives -1 when the target no longer resolves; bindToggles() and the cell watch take a negative
// value as the sign that it has gone.
int32_t BatteryScreen::currentInterval()
{
    if (BatteryBehaviour* battery = resolveBattery()) return battery->numStepsToElectrify;
    if (int32_t* interval = resolveSwitch()) return *interval;
    return -1;
}

void BatteryScreen::setBattery(const BatteryTarget& target)
{
    kind = Kind::Battery;
    cell = target.cell;
    Particle* particle = particleAt(cell);
    const bool battery = particle != nullptr && dynamic_cast<BatteryBehaviour*>(particle->getBehaviour()) != nullptr;
    // A particle that is no battery leaves the type empty, while setSwitch() records the type of
    // whatever it finds and leaves the check to resolveSwitch().
    element = battery ? particle->getType() : StringHash();
    // Must follow the three assignments above, because the lookup of the current interval depends
    // on them.
    bindToggles();
}

void BatteryScreen::setSwitch(const CellCoord& switchCell)
{
    kind = Kind::Switch;
    cell = switchCell;
    Particle* particle = particleAt(cell);
    element = particle != nullptr ? particle->getType() : StringHash();
    bindToggles();
}

void BatteryScreen::bindToggles()
{
    const int32_t current = currentInterval();
    if (current < 0) qz::tools::log("[BatteryScreen] the cell (%u, %u) holds no battery or switch", cell.x, cell.y);
    for (int32_t value : SPEEDS) {
        ui::CheckBox* toggle = getToggle(value);
        if (toggle == nullptr) continue;
        toggle->setTouchEnabled(true);
        toggle->addEventListener([this](Ref* sender, ui::CheckBox::EventType) { onSpeedToggle(sender); });
        // An interval that matches none of SPEEDS leaves all toggles off.
        toggle->setSelected(value == current);
    }
    // A script may clear the cell while the popup is open (the game is paused, scripts are not).
    schedule(
        [this](float) {
            if (currentInterval() < 0) closeGone();
        },
        "watchCell");
}

void BatteryScreen::onSpeedToggle(Ref* sender)
{
    int32_t chosen = -1;
    for (int32_t value : SPEEDS) {
        ui::CheckBox* toggle = getToggle(value);
        if (toggle == nullptr) continue;
        // Clears the other toggles and selects the sender again, so pressing the one already on
        // cannot leave the row without a choice.
        toggle->setSelected(toggle == sender);
        if (toggle == sender) chosen = value;
    }
    if (chosen < 0) return;
    if (BatteryBehaviour* battery = resolveBattery()) {
        // The value is narrowed to eight bits here and for a switch, so entries of SPEEDS must
        // stay within 0 to 255; 300 would be stored as 44.
        battery->numStepsToElectrify = static_cast<uint8_t>(chosen);
    } else if (int32_t* interval = resolveSwitch()) {
        *interval = static_cast<int32_t>(static_cast<uint8_t>(chosen));
    } else {
        closeGone();
    }
}

void BatteryScreen::closeGone()
{
    BaseScene* scene = BaseScene::getCurrent();
    // Another popup above this one: it closes once it is the top again.
    if (closing || scene == nullptr || scene->getPopupStack().getTop() != this) return;
    // Set before close(), so that a further check of the cell neither logs nor closes again.
    closing = true;
    qz::tools::log("[BatteryScreen] the cell (%u, %u) changed while its popup was open: closing", cell.x, cell.y);
    close();
}
