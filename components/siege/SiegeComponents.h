#pragma once

// Registers the siege units ("BatteringRam", "Catapult", "Princess", "WalkingAttacker",
// "WalkingLauncher") and the classes through which another entity takes the ram, the
// catapult and the walkers over ("BatteringRamControlByOther", "CatapultControlByOther",
// "WalkAttackControlByOther", "WalkLaunchControlByOther").
void registerSiegeComponents();
