#pragma once
// The factories of the simulation alone (the board's element behaviours, the entity components,
// death sequences and predicates of the entities' own layer) and the light measure the growing
// elements use. The game registers these first, then the component families above them
// (registerGameFactories); a program of the board alone registers only these.

void registerSimulationFactories();
