#pragma once

#include <memory>

#include "entities/Component.h"
#include "entities/SpriteQuad.h"
#include "math/Color.h"

class DataTexture;

// Draws a picture that another component paints pixel by pixel at run time (a thread, a
// beam) instead of a frame of a sheet, at its entity like a sprite and through the same
// program, without a mask. The picture is owned here and not saved: whoever paints it
// builds it again.
class Component_ManualRender : public Component {
public:
    Component_ManualRender();
    ~Component_ManualRender() override;

    void render(cocos2d::GLProgram* program, bool emissive, GameRender* renderer) override;
    void onDetach() override;
    const FieldTable* fieldTable() const override;

    // Replaces the picture (the previous one is freed).
    void setPicture(std::unique_ptr<DataTexture> picture);
    DataTexture* getPicture() const { return picture.get(); }

    // The uniforms of the picture's quad for a view; false without a picture.
    bool computeUniforms(const SpriteView& view, SpriteUniforms& out) const;

    cocos2d::Color4B color{0, 0, 0, 0};
    float brightness = 0.0f;
    float scale = 1.0f;
    bool flipX = false;
    bool snapToGrid = false;
    bool emissive = false;
    int32_t bottomOverlap = 0;
    // The offsets are a board position instead of a distance from the entity.
    bool isOffsetGlobal = false;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

private:
    std::unique_ptr<DataTexture> picture;
};
