#pragma once

// Registers the beams and explosives of the combat family: the ray launcher and its kill
// zone, the catching beam, the one-shot missile, the firework rocket, the death effects, the flying saucer and the
// unicorn, with the beams' button handlers. Called by registerCombatComponents().
void registerBeamComponents();
