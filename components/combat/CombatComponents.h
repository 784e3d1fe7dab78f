#pragma once

// Registers the combat family's components: the melee attack and the rhythmic, contact and
// jump attacks, the launcher and its bullets, combos, the multi-weapon, the guard and the
// head break, the heal and the boss's health display, with their button handlers.
void registerCombatComponents();
