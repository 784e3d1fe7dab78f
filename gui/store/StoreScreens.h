#pragma once

// Registers the shop and the not-enough-currency popups with the screen factory, under the
// class names the game opens them by. "ShopScreen" takes the tab number (an int; none: offers),
// the popups their amount (an int; "NotEnoughManaUseKarmaScreen" the mana amount, with the karma
// at the store's rate and the usual exchange). The element offers ("ElementPurchaseConfirmation",
// the quick bar's "ElementPurchasePopup", "ElementLevelLocked") take an ElementOfferRequest or
// the element's name, "BuyPromoScreen" a request or the pack id, "PromoPackScreen" the pack id,
// "MissingElementScreen" a MissingElementsRequest.
void registerStoreScreens();
