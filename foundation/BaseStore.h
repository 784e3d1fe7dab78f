#pragma once
// The skeleton of the game's store: the items, the depot that owns them grouped by category,
// and the store base that answers questions about items by id. The game's store derives from
// these.

#include <string>
#include <unordered_map>
#include <vector>

namespace qz::tools {

class BaseStoreItem {
public:
    virtual ~BaseStoreItem() = default;
    virtual const std::string& getId() const = 0;
    // True unless the kind of item says otherwise.
    virtual bool isAvailable() const { return true; }
    virtual bool canAfford() const = 0;
};

// Owns every item it holds: items are deleted with the depot, and when setItems drops them.
class BaseStoreDepot {
public:
    using Items = std::vector<BaseStoreItem*>;
    using ItemsByCategory = std::unordered_map<std::string, Items>;

    BaseStoreDepot();
    virtual ~BaseStoreDepot();
    BaseStoreDepot(const BaseStoreDepot&) = delete;
    BaseStoreDepot& operator=(const BaseStoreDepot&) = delete;

    // The first item with exactly that id, over the categories in the map's order and each
    // category in order; null when none.
    BaseStoreItem* findItem(const std::string& id) const;
    // The category's items become these (the category is made when absent); the depot owns
    // them from now on. Items the category held before and holds no more are deleted unless
    // another category still holds them.
    void setItems(const std::string& category, const Items& items);
    // The category's items; an empty list for a category that does not exist (which stays so).
    const Items& getItems(const std::string& category) const;
    const ItemsByCategory& getItemsByCategory() const { return itemsByCategory; }

private:
    bool isHeld(const BaseStoreItem* item) const;

    ItemsByCategory itemsByCategory;
};

class BaseStore {
public:
    BaseStore() = default;
    virtual ~BaseStore() = default;
    BaseStore(const BaseStore&) = delete;
    BaseStore& operator=(const BaseStore&) = delete;

    // Per-tick work of the store; nothing in the base.
    virtual void update(float dt) { (void)dt; }

    // Null when no item has that id (or no catalogue is loaded yet).
    BaseStoreItem* getItem(const std::string& id) const;
    // False when no item has that id, else the item's answer.
    bool isItemAvailable(const std::string& id) const;
    bool canAffordItem(const std::string& id) const;

    BaseStoreDepot* getDepot() const { return depot; }

protected:
    // Set by the derived store once its catalogue is loaded; the derived store deletes and
    // replaces it when it loads the catalogue again.
    BaseStoreDepot* depot = nullptr;
};

} // namespace qz::tools
