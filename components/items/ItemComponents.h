#pragma once

// Registers the item components ("Inventory", "Item", "ItemMagnet", "Grab", "PowerUp", "Lotto", ...).
void registerItemComponents();
