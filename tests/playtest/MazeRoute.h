#pragma once
// The maze chase played as a player at the arrow keys plays it: the maze read as the runner's
// physics sees it, the nearest pellet chosen by the way the runner can take out of the ghosts'
// reach, and the arrow for the next crossing pressed. Shared by the whole-game walk and the
// campaign's level tests.

#include <functional>

#include "PlaySession.h"

namespace playtest {

// The level hands the runner over; it is steered with the arrow keys until every pellet is
// eaten (a ghost's touch costs one of its lives), at most `maxSeconds` of play. Gates are
// opened by the keys the runner picks up on the way, once a pellet lies behind them. `picture`
// is called with "the-maze" at the start and "half-the-pellets-eaten" halfway.
void eatEveryPellet(PlaySession& session, const std::function<void(const char* step)>& picture, int maxSeconds = 150);

// The notices over the maze pressed away by their OK or close button (the arcade screen with
// the runner's controls stays: Back over it would open the level's objectives).
void pressNoticesAway(PlaySession& session);

} // namespace playtest
