#pragma once

class Gameplay;

// The gameplay scene the player sees or is about to see: the running one, or the one a scene
// transition is bringing in. A level's world is loaded before its scene is made, and the
// scene's "gameplay_ready" arrives while the transition still runs, so the head-up parts that
// wait for it (the finished-workers and rescue counters) ask for the incoming scene too.
// (Defined with the workers' host, app/GameWorkerHost.cpp.)
Gameplay* shownGameplay();
