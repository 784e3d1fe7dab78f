#pragma once
// The areas composeGame() wires, one function each (app/compose/Compose<Area>.cpp). Each tells
// the lower layers of its area who answers them: it installs the game's hosts, fills the
// remaining service slots and registers the area's screens. Each may run more than once (tests
// compose the game again); a second run installs the same things.

namespace compose {

// The profile's host and the element picker's access to the player: the unlocked, free and
// sold elements and the player's level.
void profile();
// The entities' and presentation components' hosts, the boards' foreground pictures, the music
// of the controlled entity and the world's own music that holds it back.
void entities();
// The game modes' host, the controllable component's host, the play flow and the world
// opening of the galleries and lists.
void play();
// Every screen family, and the hosts and services of the gameplay scene, the arcade screen,
// the world popup, the editor's analytics and the main menu.
void screens();
// The story's host and the story interface of the gameplay scene.
void story();
// The render layer's host.
void render();
// The store's host (its synced documents) and the store services of a direct purchase.
void store();

} // namespace compose
