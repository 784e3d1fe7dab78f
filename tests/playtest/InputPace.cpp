#include "InputPace.h"

#include <algorithm>

namespace playtest {

void InputPace::forget(int now)
{
    while (!frames.empty() && frames.front() <= now - kChangeWindow) frames.pop_front();
}

int InputPace::framesBefore(int now, int count)
{
    forget(now);
    const int over = int(frames.size()) + std::clamp(count, 0, kChangesPerSecond) - kChangesPerSecond;
    // The change that has to leave the second first, and the frame it leaves at.
    return over <= 0 ? 0 : frames[size_t(over - 1)] + kChangeWindow - now;
}

void InputPace::note(int now, int count)
{
    for (int i = 0; i < count; ++i) frames.push_back(now);
    made += count;
}

int InputPace::recent(int now)
{
    forget(now);
    return int(frames.size());
}

} // namespace playtest
