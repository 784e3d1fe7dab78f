#pragma once

// Registers the presentation components: the sprite helpers ("Mask", "RandPFG", "VelFlipX"),
// the rainbow, the point-sprite trail, the sound components ("RandSoundLoop", "MusicOverride")
// and the entity labels ("Counter", "Tooltip").
void registerPresentationComponents();
