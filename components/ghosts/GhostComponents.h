#pragma once

// Registers the ghost hunt's components: "GhostTrap", "Wraith", "Slimer", "MiniMayhem",
// "GhostBossHand" and "GhostBoss".
void registerGhostComponents();
