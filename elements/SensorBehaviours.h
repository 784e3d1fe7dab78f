#pragma once

#include <cstdint>
#include <string>

#include "elements/ParticleBehaviour.h"

namespace qz::tools {
class Sound;
}

// The sensors: elements that turn something happening in the world into pulses of the
// electricity field. Each announces its switches as the game events "sensorON_" and
// "sensorOFF_" followed by its kind word, and clicks when the player can see it.

// The kind word of a sensor with its two game events, built once per kind.
struct SensorKind {
    explicit SensorKind(const std::string& word);

    std::string word;
    StringHash on;
    StringHash off;
};

// The click of a sensor: a sound made at the first click the player can hear (a sensor
// outside the camera's view, or on a board nobody watches, stays silent) and handed back to
// the sound engine with the particle.
class SensorClick {
public:
    SensorClick() = default;
    SensorClick(const SensorClick&) = delete;
    SensorClick& operator=(const SensorClick&) = delete;
    ~SensorClick();

    static constexpr const char* SOUND = "GameResources/SFX/Elements/game_sensor.ogg";

    void play(const Particle& sensor);
    void release();
    bool hasSound() const { return sound != nullptr; }
    // Clicks played so far.
    uint32_t getPlays() const { return plays; }

private:
    qz::tools::Sound* sound = nullptr;
    uint32_t plays = 0;
};

// An edge sensor: the condition is tested on every board step; its rising edge and its
// falling edge each send one burst of power into the conductors around the sensor.
class SensorBehaviour : public ParticleBehaviour {
public:
    // {"primmed": 0|1, "triggered": 0|1}
    const FieldTable* fieldTable() const override;
    // Never quiet: a sensor is stepped on every board step.
    bool update() override;
    void onRemoved() override;

    virtual bool isSensing() = 0;
    virtual const SensorKind& getKind() const = 0;

    bool isPrimed() const { return primed; }
    bool isTriggered() const { return triggered; }
    bool hasClickSound() const { return click.hasSound(); }
    uint32_t getClickCount() const { return click.getPlays(); }

protected:
    // A burst into every conductor among the eight cells around the sensor.
    void powerAround();
    void announce(bool on);
    void playClick() { click.play(*owner); }

    bool primed = true;
    bool triggered = false;
    SensorClick click;
};

// The cell temperature, truncated to whole degrees, within one of five bands between the
// tweaks "Very Cold <-> Cold", "Cold <-> Normal", "Normal <-> Hot" and "Hot <-> Very Hot".
class TemperatureSensorBehaviour : public SensorBehaviour {
protected:
    // The sensor's cell temperature truncated toward zero.
    float wholeDegrees() const;
};

class VeryColdSensorBehaviour : public TemperatureSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

class ColdSensorBehaviour : public TemperatureSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

class NormalSensorBehaviour : public TemperatureSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

class HotSensorBehaviour : public TemperatureSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

class VeryHotSensorBehaviour : public TemperatureSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

// The hour of the board's clock: dawn 6 and 7, noon 12 and 13, dusk 18 to 20, night after 20
// and before 6.
class ClockSensorBehaviour : public SensorBehaviour {
protected:
    uint32_t hour() const;
};

class DawnSensorBehaviour : public ClockSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

class NoonSensorBehaviour : public ClockSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

class DuskSensorBehaviour : public ClockSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

class NightSensorBehaviour : public ClockSensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

// A fluid in one of the eight cells around the sensor.
class LiquidSensorBehaviour : public SensorBehaviour {
public:
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

// A person, the controlled character or a ghost covering a cell beside the sensor. Only the
// touch sends a burst; stepping away is announced but silent.
class HumanSensorBehaviour : public SensorBehaviour {
public:
    bool update() override;
    bool isSensing() override;
    const SensorKind& getKind() const override;
};

// A switch flipped by each new touch of a person; while on it feeds its conductors on every
// step. Its position is saved; the touch state is not, so a loaded lever starts armed.
class LeverBehaviour : public HumanSensorBehaviour {
public:
    void setup() override;
    bool update() override;
    // {"state": 0|1}
    const FieldTable* fieldTable() const override;
    const SensorKind& getKind() const override;

    bool isOn() const { return state; }

private:
    void showState() { setTexture(state ? 1 : 0); }

    bool state = false;
};

// A sensor switched from outside (by laser rays) that, while on, sends a burst into its
// conductors every sixth board step. Nothing of it is saved: a loaded one starts off.
class SteadySensorBehaviour : public ParticleBehaviour {
public:
    void configure(const StringHash& variant) override;
    void setup() override;
    void onRemoved() override;

    virtual const SensorKind& getKind() const = 0;
    // The count a switch-on starts from.
    virtual int32_t getStartCount() const { return 0; }
    virtual void switchOn();
    virtual void switchOff();

    bool isOn() const { return on; }
    int32_t getCount() const { return count; }
    bool hasClickSound() const { return click.hasSound(); }
    uint32_t getClickCount() const { return click.getPlays(); }

protected:
    // One board step while on: a burst when the count reaches the period.
    void tick();

    bool on = false;
    int32_t count = 0;
    int32_t period = 6;
    SensorClick click;
};

// The laser family: the rays mark the sensor between two board steps, and the sensor's own
// step switches it when the mark and its state disagree.
class LaserSensorBaseBehaviour : public SteadySensorBehaviour {
public:
    void setup() override;
    void switchOn() override;
    void switchOff() override;

    bool isHit() const { return hit; }

protected:
    // Switches to the mark when they disagree.
    void follow();

    bool hit = false;
};

// On while a lit ray keeps reaching it; off at the first board step without one.
class LaserSensorBehaviour : public LaserSensorBaseBehaviour {
public:
    bool update() override;
    const SensorKind& getKind() const override;
};

// A light barrier: on while no ray reaches it, off at once when one does.
class DetectorBehaviour : public LaserSensorBaseBehaviour {
public:
    bool update() override;
    const SensorKind& getKind() const override;
    int32_t getStartCount() const override { return period - 2; }
};

void registerSensorBehaviours();
