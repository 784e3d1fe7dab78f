#pragma once

class Entity;

// An animal's dance while a jukebox plays: every five seconds the animal looks whether a music
// override is heard; while one is, and its sheet has the frame "Dance0", its motion's idle
// animation becomes "Dance", and it stops dancing at the first look after the music stopped.
// The animal holds one and steps it with its own update (its "isPlayingCustomIdle" is
// `dancing`, its "checkForStunEntities" the `listening` argument).
class MusicDance {
public:
    static constexpr float CHECK_INTERVAL = 5.0f;
    static constexpr const char* DANCE_ANIMATION = "Dance";

    // One step of the entity's dance; true while it dances afterwards.
    bool step(float dt, bool listening, Entity* entity);

    bool dancing = false;
    // Seconds to the next look (not saved: a loaded animal looks at its first step).
    float checkTimer = 0.0f;
};
