#pragma once

// Registers the beams and explosives of the combat family: the ray launcher and its kill
// zone, the catching beam, the one-shot missile, the firework rocket and the death effects, with the beams' button
// handlers. Called by registerCombatComponents().
void registerBeamComponents();
