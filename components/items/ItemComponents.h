#pragma once

// Registers the item components ("Inventory", "Item", "ItemMagnet", "Grab", "PowerUp", ...).
void registerItemComponents();
