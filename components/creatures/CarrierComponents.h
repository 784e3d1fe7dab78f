#pragma once

// Registers the carrier and boss components of the creature family: the person who can turn
// into a zombie ("Human"), the cell carrier ("Brainiac") and the dark mage boss ("DarkMage").
void registerCarrierComponents();
