#pragma once

// The player's control of an entity in the current world. Each game mode owns one.
class PlayerControl {
public:
    PlayerControl() = default;
    virtual ~PlayerControl() = default;
    PlayerControl(const PlayerControl&) = delete;
    PlayerControl& operator=(const PlayerControl&) = delete;
};
