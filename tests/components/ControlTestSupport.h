/*
 * Test doubles for what player control talks to: the control host, the arcade screen and its host,
 * and the motion and vehicle components. They carry out no game behaviour; they record the calls
 * they get and answer from public fields that a test can set. The two hosts register themselves
 * globally for as long as they live, so a test needs only to create one.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/control/ControlHost.h"
#include "components/control/ControlSeams.h"
#include "components/control/PlayerControl.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"

namespace controltest {

// A host whose mode gives the test's player control; nothing else.
class PlayerControlHost : public ControlHost {
public:
    PlayerControlHost() { ControlHost::set(this); }
    // The registration is cleared without a look at who holds it, so keep only one such host alive
    // at a time.
    ~PlayerControlHost() override { ControlHost::set(nullptr); }
    // The pointer leads into this object and is valid only as long as the host lives.
    PlayerControl* getPlayerControl() override { return &control; }
    PlayerControl control;
};

// An arcade screen that remembers what it was told.
class FakeArcadeScreen : public ArcadeHudScreen {
public:
    void setControls(uint32_t mask) override { controls.push_back(mask); }
    // Only the icon names are kept; the colours are dropped, so a test cannot check them here.
    void setButtonIcons(const std::array<std::string, 3>& names, const std::array<cocos2d::Color4B, 3>&) override
    {
        icons = names;
    }
    void showStick(uint32_t mask) override { stickMasks.push_back(mask); }
    void showGestureLayer(const std::string& set) override { gestureSets.push_back(set); }
    void refreshControls(uint32_t mask) override { refreshed.push_back(mask); }
    float getGaugeValue() const override { return gauge; }
    void drainGauge(float seconds) override { drains.push_back(seconds); }
    void setStartDelay(float seconds) override { startDelay = seconds; }
    void setRunnerMode(bool on) override { runner = on; }
    void setMazeMode(bool on) override { maze = on; }

    std::vector<uint32_t> controls, stickMasks, refreshed;
    std::vector<std::string> gestureSets;
    std::vector<float> drains;
    std::array<std::string, 3> icons;
    float gauge = 0.0f;
    // A negative value shows that no start delay has been set yet, which zero could not tell apart
    // from a delay of zero.
    float startDelay = -1.0f;
    bool runner = false, maze = false;
};

// A gameplay scene whose popup stack holds at most the arcade screen.
class FakeArcadeHost : public ArcadeHudHost {
public:
    FakeArcadeHost() { ArcadeHudHost::set(this); }
    ~FakeArcadeHost() override { ArcadeHudHost::set(nullptr); }
    bool isGameplayRunning() const override { return gameplay; }
    // While gameplay is off no screen is reported, but top keeps its value and is visible again
    // once gameplay is back on.
    ArcadeHudScreen* getTopArcadeScreen() const override { return gameplay ? top : nullptr; }
    ArcadeHudScreen* createArcadeScreen() override
    {
        // The host owns every screen it makes. Each one is allocated separately, so pointers to
        // earlier screens stay valid when the vector grows.
        screens.push_back(std::make_unique<FakeArcadeScreen>());
        return screens.back().get();
    }
    void closeAllAndShow(ArcadeHudScreen* screen) override
    {
        ++closeAlls;
        // The cast is unchecked, so only screens of the fake type, such as those made above, may
        // be passed in.
        top = static_cast<FakeArcadeScreen*>(screen);
    }
    void popArcadeScreen() override
    {
        ++pops;
        // Popping only forgets the top screen. The object stays in the list, so a test can still
        // read what it recorded.
        top = nullptr;
    }

    bool gameplay = true;
    FakeArcadeScreen* top = nullptr;
    std::vector<std::unique_ptr<FakeArcadeScreen>> screens;
    int closeAlls = 0, pops = 0;
};

// "Motion" as player control drives it: records the steps and the jump flag.
class MotionDriveStandIn : public Component, public MotionDrive, public FacingSource, public MotionControl {
public:
    struct Step {
        float x, y;
    };
    void move(float x, float y, float) override { steps.push_back({x, y}); }
    void setShouldJump(bool jump) override { shouldJump = jump; }
    bool getShouldJump() const override { return shouldJump; }
    // Boosts reuse the Step type, with the factor in x and the seconds in y.
    void setSpeedBoost(float factor, float seconds) override { boosts.push_back({factor, seconds}); }
    bool isFacingRight() const override { return facingRight; }
    // Stuns leave no trace here; only stops and resumes are counted.
    void stun(float, float, float) override {}
    void stop() override { ++stops; }
    void resume() override { ++resumes; }
    void resetStun() override {}
    bool isInLiquid() const override { return false; }

    std::vector<Step> steps;
    std::vector<Step> boosts;
    bool shouldJump = false;
    bool facingRight = true;
    int stops = 0, resumes = 0;
};

// A "Vehicle" that counts its returns to idle.
class VehicleStandIn : public Component, public VehicleIdle {
public:
    void goIdle() override { ++idles; }
    int idles = 0;
};

// A component with nothing of its own, to be toggled, enabled and looked up.
class PlainStandIn : public Component {};

} // namespace controltest
