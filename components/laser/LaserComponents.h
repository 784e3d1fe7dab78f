#pragma once

// Registers the laser components: "LaserBase", "LaserEmitter", "E.Laser", "LaserInteractor",
// "Elbow", "Mirror", "LaserWall" and "Lens".
void registerLaserComponents();
