#pragma once

// Registers the creature family's components: the animal brain and its control by another
// entity, the random walker, wind and animation, the walk-and-attack pursuer, the goldfish,
// the fireling, the spider, the spitters and the bombardier.
void registerCreatureComponents();
