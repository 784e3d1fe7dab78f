/*
 * Turns grab, landing and death events of the owning entity into a single pick-up path.
 * onEntityEvent decides who collects and when, then hands over to pickUp, which gives out the
 * rewards in a fixed order. The field table fills the settings after onAttach has put them at
 * their defaults. The rewards are read from the owner, so the owner must still be intact while
 * pickUp runs.
 */
#include "components/items/Component_Item.h"

#include "components/control/PlayerControl.h"
#include "components/items/Component_Inventory.h"
#include "components/items/ItemHost.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "pictures/PFG.h"

namespace {

const StringHash kItemDefense("Defense");
const StringHash kItemRender("Render");
const StringHash kItemVehicle("Vehicle");

bool isCoinType(const StringHash& type)
{
    static const StringHash coins[] = {StringHash("Coin"), StringHash("CoinPremium"), StringHash("CoinX100"),
                                       StringHash("CoinX300")};
    for (const StringHash& coin : coins) {
        // The whole type is compared, so a new kind of coin counts as one only after it is added
        // to the array above.
        if (type == coin) return true;
    }
    return false;
}

// Coins fill the gauge through their score, not by a share of their own.
void coinsGiveNoGauge(Component_Item& item)
{
    if (item.getOwner() != nullptr && isCoinType(item.getOwner()->getType())) item.gaugeBarPercentage = 0.0f;
}

// The inventory that receives what the collector picks up: its own, else its driver's when it
// is a vehicle.
Component_Inventory* receivingInventory(const Entity* collector)
{
    if (Component_Inventory* own = Component_Inventory::of(collector)) return own;
    if (!collector->hasAnyCategory(categories::VEHICLE)) return nullptr;
    // The vehicle's component has to implement DriverSeat for the cast to succeed. Without a seat
    // there is no inventory, and pickUp then skips only the inventory step.
    const auto* seat = dynamic_cast<const DriverSeat*>(collector->getComponent(kItemVehicle));
    return seat != nullptr ? Component_Inventory::of(seat->getDriver()) : nullptr;
}

} // namespace

const FieldTable* Component_Item::fieldTable() const
{
    using C = Component_Item;
    // The defaults here repeat the values set in onAttach, so change both together. The hook on
    // the last field runs after reading: a share of 0.5 saved on a "CoinX100" entity ends up as 0.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("itemType", &C::itemType, std::string("Item")),
        field::saved("collectEffect", &C::collectEffect, std::string("Effect_Collect")),
        field::saved("collectFeedbackImage", &C::collectFeedbackImage, std::string()),
        field::saved("amount", &C::amount, 1), field::saved("collectOnDead", &C::collectOnDead, false),
        field::saved("gaugeBarPercentage", &C::gaugeBarPercentage, 0.0f).afterRead(coinsGiveNoGauge));
    return &table;
}

void Component_Item::onAttach()
{
    Component::onAttach();
    itemType = "Item";
    collectEffect = "Effect_Collect";
    collectFeedbackImage.clear();
    amount = 1;
    gaugeBarPercentage = 0.0f;
    collectOnDead = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::GrabbedBy);
}

// A grab is handled first and works in both modes. After that collectOnDead picks one branch: when
// false only bottom collisions matter, when true only the owner's removal does, so such an item is
// not made collectable by landing.
void Component_Item::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* grabbed = dynamic_cast<const EventGrabbedBy*>(&event)) {
        if (grabbed->grabber != nullptr && grabbed->grabber->isEnabled()) pickUp(grabbed->grabber);
        return;
    }
    if (!collectOnDead) {
        const auto* hit = dynamic_cast<const EventCollision*>(&event);
        if (hit == nullptr || hit->side != EventCollision::Bottom) return;
        // Landing on a cell, or on a solid entity, makes the item collectable.
        if (hit->particle != nullptr || (hit->other != nullptr && hit->other->hasAnyCategory(categories::SOLID)))
            owner->addCategories(categories::COLLECTABLE);
        return;
    }
    const auto* removed = dynamic_cast<const EventRemoved*>(&event);
    // Removal for another cause, such as a plain clean-up, gives nothing to the player.
    if (removed == nullptr || removed->cause != removal_causes::died) return;
    EntityManager* manager = owner->getManager();
    if (manager == nullptr) return;
    static const IsControlledControllable controlled;
    for (Entity* candidate : manager->getControllables()) {
        if (!controlled.test(candidate)) continue;
        // The first controlled entity is the only one tried. If pickUp turns it down, for instance
        // because it is dead, the item goes to nobody.
        pickUp(candidate);
        return;
    }
}

// Call it once per collection, since nothing here records that the item has been taken. Disabled
// or dead collectors are refused before anything is given; a collector without a Defense component
// counts as alive.
void Component_Item::pickUp(Entity* collector)
{
    if (owner == nullptr || collector == nullptr || !collector->isEnabled()) return;
    if (const auto* defense = dynamic_cast<const Component_Defense*>(collector->getComponent(kItemDefense))) {
        if (defense->isDead()) return;
    }
    if (gaugeBarPercentage > 0.0f) {
        if (ArcadeHudScreen* hud = ArcadeHudHost::get().getTopArcadeScreen()) hud->addToGauge(gaugeBarPercentage);
    }
    if (!collectEffect.empty()) createAnnouncedEntity(collectEffect, owner->getX(), owner->getY());
    // The derived name is stored in the field, so a picture set in the data takes precedence over
    // one guessed from the sprite sheet.
    if (collectFeedbackImage.empty()) deriveFeedbackImage();
    if (!collectFeedbackImage.empty()) showFeedback();
    owner->giveScore();
    postGameEvent(StringHash("grabbed_") + owner->getType());
    if (Component_Inventory* inventory = receivingInventory(collector))
        inventory->addItems(StringHash(itemType), amount, owner);
    collector->playSoundIfInView(owner->getSfx("on_pickUp"));
}

// Leaves the field empty when there is no sheet or its name is not in the list, and pickUp then
// shows no picture.
void Component_Item::deriveFeedbackImage()
{
    const auto* render = dynamic_cast<const Component_Render*>(owner->getComponent(kItemRender));
    const PFG* sheet = render != nullptr ? render->getSheet() : nullptr;
    if (sheet == nullptr) return;
    const std::string& path = sheet->getPath();
    const std::size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const char* known : {"Coin", "BlueGem", "GreenGem", "PurpleGem", "RedGem", "YellowGem"}) {
        // The full file name must match: "sheets/Coin.pfg" gives "Coin.png", while
        // "sheets/CoinX100.pfg" matches nothing.
        if (file == std::string(known) + ".pfg") {
            collectFeedbackImage = std::string(known) + ".png";
            return;
        }
    }
}

// A refused name costs only the picture; pickUp goes on to the score, the game event and the
// inventory.
void Component_Item::showFeedback()
{
    // The name comes from the world file: only a plain name below the effects folder is shown.
    if (!qz::tools::strings::isSafeResourceName(collectFeedbackImage)) {
        qz::tools::log("[Item] the feedback picture \"%s\" is refused; no feedback shown",
                       collectFeedbackImage.c_str());
        return;
    }
    ItemHost::get().showCollectFeedback(collectFeedbackImage, owner->getCenterX(), owner->getCenterY());
}
