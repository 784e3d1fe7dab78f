#pragma once

// Registers the maze-chase components: the player's movement and rules, the ghost house and
// the ghost kinds.
void registerMazeComponents();
