#pragma once
// The elements of a world that the player has not unlocked and the store sells, with their
// summed mana and karma price: one press buys them all, one store purchase after the other,
// and the caller's action goes on once the last one is bought. The popup keeps item ids and
// looks the items up at each use, so a catalogue read again while it is open leaves it safe.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "foundation/StringHash.h"
#include "gui/BasePopup.h"

class MissingElementScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    // Element name -> store item id, in the order of the names' hashes (signed): the order
    // shown and bought.
    using Elements = std::map<StringHash, std::string>;

    static MissingElementScreen* create();
    ~MissingElementScreen() override;

    // The names that a store item sells on its own (not as a gift, not only inside a pack) and
    // that have a picture.
    static Elements collectPurchasableElements(const std::vector<StringHash>& names);

    std::function<void()> onCompleted;

    const std::string& layoutName() override;
    void setup() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    void setMissingElements(const Elements& elements);
    void onPurchasePressed();
    void processNext();

    int getManaCost() const { return manaCost; }
    int getKarmaCost() const { return karmaCost; }
    const Elements& getPending() const { return pending; }

private:
    int manaCost = 0;
    int karmaCost = 0;
    Elements pending;
    bool finished = false;
};
