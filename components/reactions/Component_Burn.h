#pragma once

#include <cstdint>

#include "entities/Component.h"

class GameBoard;

// The cells an entity covers, from its box (x, y, w, h) with x0 = trunc(x), y0 = trunc(y):
// the body box spans the columns x0 .. floor(x0 + w - 1) and the rows y0 .. floor(y0 + h - 1);
// the contact box one column and one row more. Bounds are signed: cells left of or below the
// board are outside it.
struct BurnCells {
    int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;

    static BurnCells body(const Entity& entity);
    static BurnCells contact(const Entity& entity);
    // The same cells, limited to the board's width x height.
    BurnCells clippedTo(uint32_t width, uint32_t height) const;
    // trunc(w * h) of the entity's box.
    static float areaOf(const Entity& entity);
};

// Lets an object or a creature catch fire from the cells it covers, burn away and spread fire
// around it. It ignites either by temperature (enough of its cells at "temperature" or
// hotter) or, with "burnFromContact", by touching lava, burning oil, fire or a running
// heater. While it burns the damage mask over its sprite runs frame by frame; a fluid (other
// than lava or oil) touching it puts the fire out, and the last mask frame leaves it burnt,
// to be removed "persistence" seconds later with the game event "burned_" + its type. An
// entity with a "Defense" component never burns: it takes 1 "Burn" damage per step instead.
class Component_Burn : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEnabledChanged() override {}
    const FieldTable* fieldTable() const override;

    bool shouldIgnite() const;
    void updateBurning(float dt);
    bool isDoused() const;
    void spreadFire();
    void updateBurnt(float dt);

    // "Fire" in the empty cells of the entity's contact box, each with the chance (one draw of
    // rand() per cell in the box, row by row).
    static void spreadFireAround(const Entity& entity, float chance);

    float temperature = 0.0f;
    float percentage = 0.0f;
    float persistence = 0.0f;
    float fireChance = 0.0f;
    bool burning = false;
    bool burnt = false;
    int32_t burnFrame = 0;
    float burnFrameTime = 0.15f;
    float burnFrameRate = 0.15f;
    bool burnFromContact = false;
    bool burnFromContactWithFire = true;

private:
    int32_t countBurningContacts(const GameBoard& board) const;
    // Set once the burnt entity has asked to leave: the game event goes out once.
    bool removalAsked = false;
};
