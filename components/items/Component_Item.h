#pragma once

#include <cstdint>
#include <string>

#include "entities/Component.h"

// The vehicle a collector may sit in ("Vehicle"): items it collects go to its driver.
class DriverSeat {
public:
    virtual ~DriverSeat() = default;
    virtual Entity* getDriver() const = 0;
};

// Makes its entity a collectable item. A collector's "Collect" sensor finds it and tells it
// "GrabbedBy"; the pick-up then gives the gauge its share, leaves the collect effect, flies
// the feedback picture to the HUD, gives the item's score, posts "grabbed_" + the entity's
// type and adds "amount" of "itemType" to the collector's inventory. A falling item becomes
// collectable when it lands; with "collectOnDead" it goes to the player when its entity dies.
class Component_Item : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void pickUp(Entity* collector);

    std::string itemType = "Item";
    std::string collectEffect = "Effect_Collect";
    std::string collectFeedbackImage;
    int32_t amount = 1;
    float gaugeBarPercentage = 0.0f;
    bool collectOnDead = false;

private:
    void showFeedback();
    void deriveFeedbackImage();
};
