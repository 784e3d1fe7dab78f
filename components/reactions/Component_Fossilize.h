#pragma once

#include <cstdint>

#include "entities/Component.h"

// Turns a buried creature into oil: once nearly all the cells of its box (95%) are "Mud",
// "Stone" or "DarkStone", it starts fossilising and, by chance each step ("fossilizeChance"),
// turns a cell in the middle of its lower body into "Oil" and the mud or stone beside it into
// "DarkStone", until a budget that grows with its size is spent ("fossilizePercentage" of a
// quarter of the box's cells); then it tells the story "fossilized_" + its type and leaves.
class Component_Fossilize : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;

    // The box (the body and one more column and row), limited to the grid; false without one.
    bool getBox(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;

    float fossilizePercentage = 0.5f;
    float fossilizeChance = 1.0f;
    int32_t oilLeft = 0;
    bool fossilizing = false;

private:
    // One conversion attempt in the box.
    void attempt(int64_t x0, int64_t y0, int64_t columns, int64_t rows);
};
