#pragma once

// Registers the components that walk over the platform graph: "PlatfinderMovement" and
// "PfAttacker". Called once by the composition root, after the graph's own family.
void registerPlatfinderWalkers();
