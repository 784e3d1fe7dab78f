#pragma once

// Registers the shop and the not-enough-currency popups with the screen factory, under the
// class names the game opens them by. "ShopScreen" takes the tab number (an int; none: offers),
// the popups their amount (an int; "NotEnoughManaUseKarmaScreen" the mana amount, with the karma
// at the store's rate and the usual exchange).
void registerStoreScreens();
