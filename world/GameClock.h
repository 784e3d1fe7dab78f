#pragma once

#include <cstdint>

#include "foundation/Serializable.h"

// The day clock of a world: an elapsed fraction of the day that advances with game time,
// the hour and the day state (a quarter of the day) derived from it, and a pause switch.
// Every change of the day state is announced with the queued event "clock_st_ch", whose
// payload is a GameClock::StateChange: the previous and the new state and the clock itself,
// so that what lives on one board can tell its own clock from the clocks of other boards.
class GameClock : public Serializable {
public:
    struct StateChange {
        uint32_t previous = 0;
        uint32_t next = 0;
        const GameClock* clock = nullptr;
    };

    GameClock(uint32_t hours, uint32_t states, float timeScale);
    GameClock(const GameClock&) = default;
    GameClock& operator=(const GameClock&) = default;

    qz::tools::JSONNode* serialize() override;
    // Reads the values as they stand and posts nothing; values that would break the
    // arithmetic (no hours, no states, a state length that is not a positive number) are
    // replaced by the board's defaults with a log line. Always true.
    bool deserialize(const qz::tools::JSONNode* node) override;

    // Sets the hour directly (not wrapped); posts when the day state changes. Works while
    // paused.
    void setHour(uint32_t h);
    // Advances time by dt seconds unless paused; at most one event per call.
    void update(float dt);

    bool isNight() const { return hour > 20 || hour < 6; }
    void pause() { isPaused = true; }
    void resume() { isPaused = false; }

    uint32_t getHours() const { return hours; }
    uint32_t getStates() const { return states; }
    float getTimeScale() const { return timeScale; }
    float getStateLength() const { return stateLength; }
    float getTimeAcc() const { return timeAcc; }
    uint32_t getHour() const { return hour; }
    uint32_t getState() const { return state; }
    bool getIsPaused() const { return isPaused; }

    static constexpr const char* STATE_CHANGE_EVENT = "clock_st_ch";

private:
    void notifyStateChange(uint32_t previous, uint32_t next);
    uint32_t stateOf(float acc) const;

    uint32_t hours;
    uint32_t states;
    float timeScale;
    float stateLength;
    float timeAcc = 0.0f;
    uint32_t hour = 0;
    uint32_t state = 0;
    bool isPaused = false;
};
