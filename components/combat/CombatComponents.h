#pragma once

// Registers the combat family's components: the melee attack and the rhythmic, contact and
// jump attacks.
void registerCombatComponents();
