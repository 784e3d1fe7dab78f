#pragma once

#include <string>

class BoardHost;
namespace qz::tools {
class Sound;
}

// One sound an element keeps for its whole life and commands itself: started, stopped and
// started again, asked whether it still plays, its volume scaled. The sound itself is made
// the first time the element plays on a board whose host gives sounds, so copies and undo
// backups (boards nobody runs) never make one; it goes back to its engine with the element.
class ElementSound {
public:
    ElementSound() = default;
    ElementSound(const ElementSound&) = delete;
    ElementSound& operator=(const ElementSound&) = delete;
    ~ElementSound() { release(); }

    // The file the sound plays (loaded again when the sound exists already).
    void setFile(const std::string& path);
    const std::string& getFile() const { return file; }
    bool hasFile() const { return !file.empty(); }
    // Scales the sound's volume (kept for a sound made later).
    void setGainFactor(float factor);
    float getGainFactor() const { return gain; }
    // Plays over and over until stopped (kept for a sound made later).
    void setLooping(bool loop);

    // Starts the sound from its beginning (stopping it first when it plays). Nothing without
    // a file or when the host gives no sound.
    void play(BoardHost& host);
    void stop();
    bool isPlaying() const;
    // The sound, once made; null before.
    qz::tools::Sound* get() const { return sound; }
    // Gives the sound back to its engine.
    void release();

private:
    std::string file;
    float gain = 1.0f;
    bool looping = false;
    qz::tools::Sound* sound = nullptr;
};
