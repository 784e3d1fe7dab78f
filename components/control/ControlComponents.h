#pragma once

// Registers the player-control components ("Controllable", "TopDownPhysics"). Called once by
// the composition root.
void registerControlComponents();
