/*
 * Turns a picture painted at run time into one textured quad. render picks the pass, uploads the
 * picture and asks computeUniforms for position, scale and texture range before drawing; without a
 * view or a picture nothing is drawn. The picture has a single owner, so setPicture and onDetach
 * free it and pointers from getPicture end with it.
 */
#include "entities/Component_ManualRender.h"

#include <cmath>

#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "pictures/DataTexture.h"

Component_ManualRender::Component_ManualRender() = default;
// Defined here because unique_ptr needs the complete DataTexture type to destroy the picture.
Component_ManualRender::~Component_ManualRender() = default;

const FieldTable* Component_ManualRender::fieldTable() const
{
    using M = Component_ManualRender;
    static const FieldTable table = FieldTable::of<M>(
        field::saved("scale", &M::scale, 1.0f),
        // Unlike the Render component's, a picture is mirrored unless told otherwise.
        field::saved("flipX", &M::flipX, true), field::saved("color", &M::color, cocos2d::Color4B(255, 255, 255, 255)),
        field::saved("emissive", &M::emissive, false), field::saved("snapToGrid", &M::snapToGrid, false),
        field::saved("bottomOverlap", &M::bottomOverlap, 0), field::saved("offsetX", &M::offsetX, 0.0f),
        field::saved("offsetY", &M::offsetY, 0.0f), field::saved("brightness", &M::brightness, 0.0f),
        // A copy keeps its own idea of where its offsets point.
        field::saved("isOffsetGlobal", &M::isOffsetGlobal, false).notCopied(),
        // The picture is copied into one of the same size, else cloned.
        field::copiedBy<M>([](const M& from, M& to) {
            // A source without a picture leaves the target's own picture in place.
            if (from.picture == nullptr) return;
            if (to.picture != nullptr && to.picture->getWidth() == from.picture->getWidth() &&
                to.picture->getHeight() == from.picture->getHeight()) {
                from.picture->copyTo(*to.picture);
            } else {
                to.picture = from.picture->clone();
            }
        }));
    return &table;
}

void Component_ManualRender::setPicture(std::unique_ptr<DataTexture> next)
{
    picture = std::move(next);
}

void Component_ManualRender::onDetach()
{
    Component::onDetach();
    picture.reset();
    scale = 1.0f;
    flipX = snapToGrid = emissive = false;
    bottomOverlap = 0;
    brightness = 0.0f;
    offsetX = offsetY = 0.0f;
    isOffsetGlobal = false;
}

bool Component_ManualRender::computeUniforms(const SpriteView& view, SpriteUniforms& out) const
{
    if (picture == nullptr) return false;
    const float w = static_cast<float>(picture->getWidth());
    const float h = static_cast<float>(picture->getHeight());
    const float s = scale;
    spritequad::vertexScale(view, w, h, s, flipX, out.vertexScale);

    float X = offsetX;
    float Y = offsetY;
    // Without an owner the offsets are taken as a board position, as if isOffsetGlobal were set.
    if (!isOffsetGlobal && owner != nullptr) {
        X += owner->x;
        Y += owner->y;
    }
    // Moves the origin to the middle of the board: on a board 200 wide, x 150 becomes 50.
    X -= view.boardWidth * 0.5f;
    Y -= view.boardHeight * 0.5f;
    // Mirroring also shifts the quad by its scaled width: 16 pixels at scale 0.5 move it 8 to the
    // right.
    if (flipX) X += w * s;
    Y -= static_cast<float>(bottomOverlap) * s;
    if (snapToGrid) {
        const float pw = view.pixelWidth();
        const float ph = view.pixelHeight();
        // Snapping comes after the shifts above, so the final corner lands on a pixel step counted
        // from the view's corner. With x0 0 and pw 0.25, an X of 3.3 becomes 3.25.
        X = std::floor((X - view.x0) / pw) * pw + view.x0;
        Y = std::floor((Y - view.y0) / ph) * ph + view.y0;
    }
    const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    spritequad::place(out, X, Y, rgba, brightness);
    // The storage may be larger than the picture: 48 pixels in a storage 64 wide use 0.75 of it.
    out.uvSize[0] = w / static_cast<float>(picture->getStorageWidth());
    out.uvSize[1] = h / static_cast<float>(picture->getStorageHeight());
    out.uvPos[0] = 0.0f;
    out.uvPos[1] = 0.0f;
    out.maskEnabled = 0;
    return true;
}

void Component_ManualRender::render(cocos2d::GLProgram* program, bool emissivePass, GameRender* renderer)
{
    // A picture is drawn in just one of the two passes, the one that matches its emissive flag.
    if (picture == nullptr || emissivePass != emissive) return;
    // Uniform locations are looked up on every draw: a painted picture is rare.
    spritequad::Locations locations;
    locations.refresh(program);
    picture->upload();
    SpriteView view;
    SpriteUniforms uniforms;
    if (!spriteViewOf(renderer, view) || !computeUniforms(view, uniforms)) return;
    spritequad::draw(locations, uniforms, picture.get(), nullptr);
}
