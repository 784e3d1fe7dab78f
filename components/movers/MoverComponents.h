#pragma once

// Registers the special movers ("MovementSine", "MovementSticky", "ControlledMovementSticky",
// "Box2D"). Called once by the composition root after the body components.
void registerMoverComponents();
