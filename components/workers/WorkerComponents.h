#pragma once

// Registers the worker components ("Lemming", "LemmingStart", "LemmingFinish",
// "LemmingLevelConditions", "LemmingPlaytestCoordinator") and the blockers' entity predicate
// "Limmingt".
void registerWorkerComponents();
