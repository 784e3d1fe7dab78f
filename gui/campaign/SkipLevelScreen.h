#pragma once
// The paid skip of a lost story level: the price of the store item "skip_level" in mana or
// karma and a button that buys it. A completed purchase closes the offer and ends the level as
// won. Without such an item in the store the skip costs a fixed 200 mana, taken from the
// profile directly. The item is looked up by its id at each use (the catalogue may be read
// again while the offer is open).

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"

class SkipLevelScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static SkipLevelScreen* create();
    ~SkipLevelScreen() override;

    static constexpr const char* ITEM_ID = "skip_level";
    // The price without a store item.
    static constexpr uint32_t FALLBACK_MANA = 200;

    const std::string& layoutName() override;
    void setup() override;
    void onShown() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    void onPurchasePressed();
    // The purchase has been started; the offer waits for its completion.
    bool isWaiting() const { return waiting; }

private:
    void skipAsWon();

    bool waiting = false;
    bool skipped = false;
};
