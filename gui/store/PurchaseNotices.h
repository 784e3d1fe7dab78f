#pragma once
// Says why a purchase failed. A caller that gets a refusal from `Store::buyItem` shows it with
// showFailure; a payment the market turns down later ("store_item_purchase_failed" after a
// market purchase started) is shown by the program-wide listener that install() puts in place.

#include "store/Store.h"

namespace purchase_notices {
// The gui.str key of the message for a failure ("Shop/...").
const char* failureTextKey(Store::PurchaseErrorCode error);
// Pushes the message popup on the current scene; nothing for PurchaseErrorCode::None.
void showFailure(Store::PurchaseErrorCode error);
// Starts the listener for the market's refusals (once, however often it is called).
void install();
} // namespace purchase_notices
