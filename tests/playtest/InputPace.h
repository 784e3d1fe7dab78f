#pragma once
// A person's pace, the one rule every paced play keeps: an answer comes a quarter of a second
// after what it answers came on the screen, and the hands change the input (a key or a button
// pressed or let go, a wheel notch, a character typed) at most five times in any second. Each
// play session keeps one record of the changes (PlaySession::pace), which the campaign routes'
// player (PacedPlayer.h) and the other scripts' paced steps (PlayerPace.h) both go by, so a
// script that passes from one to the other keeps the pace across.

#include <deque>

namespace playtest {

class InputPace {
public:
    // A quarter of a second of frames at the fixed 1/60 s.
    static constexpr int kReactionFrames = 15;
    static constexpr int kChangesPerSecond = 5;
    // A second of frames: the changes of any such stretch count together.
    static constexpr int kChangeWindow = 60;

    // The frames to let run from frame `now` before `count` more changes keep within the pace
    // (0: they may go at once). More than kChangesPerSecond at once count as that many.
    int framesBefore(int now, int count = 1);
    // `count` changes made at frame `now`.
    void note(int now, int count = 1);
    // The changes made in the second up to frame `now`.
    int recent(int now);
    // The changes made so far.
    int total() const { return made; }

private:
    void forget(int now);

    // The frame of each change of the last second.
    std::deque<int> frames;
    int made = 0;
};

} // namespace playtest
