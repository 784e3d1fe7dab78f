#pragma once

#include <cstdint>

#include "components/body/Component_ControlByOtherEntity.h"
#include "entities/Component.h"

// A creature hanging from the ceiling on a silk thread: on its first step it finds the firm
// cell above it, then climbs between its starting height and that ceiling with its Motion,
// drawing the thread into its "ManualRender" picture. Climbing into a controlled entity
// above it costs it the thread: it falls, and the landing kills it.
class Component_Spider : public Component {
public:
    static const StringHash TYPE_NAME;
    // The thread's colour and the picture's width in texels.
    static constexpr uint32_t THREAD_WIDTH = 16;

    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The column of the body's centre and the row of the first firm cell above the body
    // (fluids and gases pass; the Outside particle ends the walk at the top border).
    void findAnchor(float& x, float& row) const;
    // Draws the thread from the ceiling down to the body into the ManualRender picture.
    void drawThread();

    int32_t dirY = 1;
    float speed = 1.0f;
    float startY = 0.0f;
    float endY = 0.0f;
    bool hasNest = false;
    bool stomped = false;
};

// Lets another entity take the spider: its thread is hidden while held, and it anchors again
// where it is released.
class Component_SpiderControlByOther : public Component_ControlByOtherEntity {
public:
    void startControlBy(Entity* by) override;
    void stopControlBy(Entity* by) override;
};
