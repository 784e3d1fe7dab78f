#pragma once
// The pulse interval of one battery or switch cell: six toggles (4, 5, 6, 7, 16 and 32 board
// steps) that act as a radio group and write the cell's "numStepsToElectrify" at once.
//
// The screen never keeps the cell's behaviour: a script may clear or replace the cell while the
// popup is open. It keeps the cell and the element standing there and finds the behaviour again
// at each use; when the cell holds something else, the popup closes.

#include <array>

#include "elements/PowerBehaviours.h"
#include "foundation/StringHash.h"
#include "gui/BasePopup.h"
#include "world/GridTypes.h"

namespace cocos2d::ui {
class CheckBox;
}
class Particle;

class BatteryScreen : public BasePopup {
public:
    static const std::string LAYOUT_NAME;
    static constexpr std::array<int32_t, 6> SPEEDS = {4, 5, 6, 7, 16, 32};

    static BatteryScreen* create();

    const std::string& layoutName() override;
    void setup() override;

    // The battery or switch to edit; the cell's current interval selects its toggle.
    void setBattery(const BatteryTarget& target);
    void setSwitch(const CellCoord& cell);
    void onSpeedToggle(cocos2d::Ref* toggle);

    // The control of an interval, "center/MainPanel/ToggleSpeed<v>".
    static std::string togglePath(int32_t value);
    cocos2d::ui::CheckBox* getToggle(int32_t value);
    // The interval of the cell now; -1 when it holds no battery or switch any more.
    int32_t currentInterval();

private:
    enum class Kind { None, Battery, Switch };

    void bindToggles();
    static Particle* particleAt(const CellCoord& at);
    Particle* targetParticle();
    BatteryBehaviour* resolveBattery();
    int32_t* resolveSwitch();
    // Closes the popup (once) when the cell no longer holds what it was opened for.
    void closeGone();

    Kind kind = Kind::None;
    CellCoord cell;
    StringHash element;
    bool closing = false;
};
