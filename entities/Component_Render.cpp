/*
 * Shows a named frame of a sprite sheet for an entity, sizes and moves the entity's box to suit
 * it, and turns the result into one textured quad. Loading finds the sheet first, then the frame,
 * then the hit box, because setFrame reads all three; later frame and facing changes go through
 * the same pair of anchor shifts. The cached hit box decides who controls the box: with one,
 * frames leave the position alone and the drawing is placed against it instead. Sheets are
 * borrowed from the depot and frames from their sheet, so nothing is freed here. Drawing runs from
 * render through computeUniforms and getDrawnRect to spritequad::draw.
 */
#include "entities/Component_Render.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "entities/EntityNodeDepot.h"
#include "entities/PFGDepot.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "pictures/DataTexture.h"
#include "pictures/PFG.h"

using qz::tools::JSONNode;

namespace {

const StringHash RENDER("Render");
const StringHash HIT_BOX("HitBox");

// The index is not padded: "walk" and 3 give "walk3", so a frame called "walk03" is not found this
// way.
std::string numbered(const std::string& name, int32_t index)
{
    return name + std::to_string(index);
}

} // namespace

const FieldTable* Component_Render::fieldTable() const
{
    using R = Component_Render;
    // Built on the first call and shared by every component of this class, so the functions in it
    // must work from the component they are handed and keep no state of their own.
    static const FieldTable table = FieldTable::of<R>(
        field::saved("scale", &R::scale, 1.0f),
        // "flipX" missing everywhere: a random facing.
        field::saved("flipX", &R::flipX).defaultFrom([](const R&) { return qz::tools::rand() < 16383; }),
        field::saved("faceRightFlipX", &R::faceRightFlipX, false),
        field::saved("color", &R::color, cocos2d::Color4B(255, 255, 255, 255)),
        field::saved("emissive", &R::emissive, false), field::saved("snapToGrid", &R::snapToGrid, false),
        field::saved("snapToParticleGrid", &R::snapToParticleGrid, false),
        field::saved("bottomOverlap", &R::bottomOverlap, 0), field::saved("maskXOffset", &R::maskXOffset, 0.0f),
        field::saved("maskScale", &R::maskScale, 0.25f),
        // A copy starts unmasked; whoever masks the sprite switches it on again.
        field::saved("masked", &R::masked, false).notCopied(), field::saved("offsetX", &R::offsetX, 0.0f),
        field::saved("offsetY", &R::offsetY, 0.0f), field::saved("brightness", &R::brightness, 0.0f),
        field::saved("angle", &R::angle, 0.0f), field::saved("renderID", &R::renderID, StringHash("")),
        // The default is the current value.
        field::saved("visible", &R::visible),
        // The sheets and frames by name; deserialize looks them up (with the template's as
        // fallback).
        field::written<R, std::string>("pfg", [](const R& r) { return r.sheet != nullptr ? r.sheet->getPath() : ""; }),
        field::writtenNode<R>("pfgBWMask",
                              [](const R& r) -> JSONNode* {
                                  return r.maskSheet != nullptr ? JSONNode::newString(r.maskSheet->getPath()) : nullptr;
                              }),
        field::writtenNode<R>("frameBWMask",
                              [](const R& r) -> JSONNode* {
                                  // No mask sheet yields no node, while a mask sheet without a
                                  // chosen frame yields a node with an empty name.
                                  if (r.maskSheet == nullptr) return nullptr;
                                  return JSONNode::newString(r.maskFrame != nullptr ? r.maskFrame->name
                                                                                    : std::string());
                              }),
        field::written<R, std::string>("frame", [](const R& r) { return r.getFrameName(); }), field::copied(&R::sheet),
        field::copied(&R::frame), field::copied(&R::maskSheet), field::copied(&R::maskFrame),
        // A copy takes its size from its hit box, else from the frame (unrounded, unlike setFrame).
        field::copiedBy<R>([](const R&, R& to) {
            // The hit box pointer is not among the copied fields, since the source's belongs to
            // another entity; the copy finds the one on its own owner before the size is chosen.
            to.lookUpHitBox();
            Entity* entity = to.getOwner();
            if (entity == nullptr) return;
            if (to.hitBox != nullptr) {
                entity->setSize(to.hitBox->getHitBoxWidth(), to.hitBox->getHitBoxHeight());
            } else if (to.frame != nullptr) {
                // A frame 33 wide at scale 0.5 gives 16.5 here, where setFrame gives 17. Only the
                // size is set; the copy's position is not shifted by the anchor.
                entity->setSize(static_cast<float>(to.frame->width) * to.scale,
                                static_cast<float>(to.frame->height) * to.scale);
            }
        }));
    return &table;
}

void Component_Render::onAttach()
{
    Component::onAttach();
    // Whatever was cached belonged to an earlier owner. Until a lookup finds a hit box, the frame
    // governs the box.
    hitBox = nullptr;
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_Render::onEntityEvent(const EntityEvent& event)
{
    // Looks again once the board is ready, so that a hit box component added since the last lookup
    // is picked up. The size is not touched until the next setFrame.
    if (event.is(entity_events::BoardReady)) lookUpHitBox();
}

void Component_Render::lookUpHitBox()
{
    // The cast gives null both when there is no such component and when it is no HitBoxSource, so
    // users of the pointer need one null test.
    hitBox = owner != nullptr ? dynamic_cast<const HitBoxSource*>(owner->getComponent(HIT_BOX)) : nullptr;
}

// Without sheet and frame the component draws nothing, getFrameName returns an empty name and
// setFrame has no effect, until a sheet is set again.
void Component_Render::onDetach()
{
    Component::onDetach();
    sheet = nullptr;
    frame = nullptr;
    maskFrame = nullptr;
    brightness = 0.0f;
}

// ---------------------------------------------------------------- saving

std::string Component_Render::templateValue(const std::string& key) const
{
    const JSONNode* entry = templateNode;
    // Without a template node of its own, the component falls back on the depot's entry for the
    // owner's type and this component's type.
    if (entry == nullptr && owner != nullptr)
        entry = EntityNodeDepot::getInstance().getComponentEntry(owner->getType(), type);
    if (entry == nullptr || !entry->isObject()) return std::string();
    // The plain key wins; otherwise the same key with a leading underscore is tried, so "pfg" is
    // followed by "_pfg".
    const JSONNode* value = entry->contains_node_at_key(key) ? entry->get(key) : entry->get("_" + key);
    return qz::tools::json::getStringOrDefault(value, "");
}

// The sheet and frame are required and each has a second chance through templateValue; the mask is
// optional. A false return can come after some members have been set, so the caller must not take
// it to mean that the component is unchanged.
bool Component_Render::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;

    PFGDepot& depot = PFGDepot::getInstance();
    const std::string path = readProperty<std::string>("pfg", "", json, templateNode);
    sheet = depot.getSheet(path);
    if (sheet == nullptr) {
        const std::string fallback = templateValue("pfg");
        sheet = depot.getSheet(fallback);
        if (sheet == nullptr) {
            qz::tools::log("[Component_Render::deserialize] No sheet \"%s\" nor \"%s\" for %s", path.c_str(),
                           fallback.c_str(), owner != nullptr ? owner->getType().c_str() : "?");
            return false;
        }
    }
    std::string frameName = readProperty<std::string>("frame", "", json, templateNode);
    // The name is tested before setFrame because setFrame ignores a missing name silently, and
    // loading has to be able to fail on it.
    if (!sheet->hasFrame(frameName)) {
        const std::string fallback = templateValue("frame");
        if (!sheet->hasFrame(fallback)) {
            qz::tools::log("[Component_Render::deserialize] No frame \"%s\" nor \"%s\" in %s", frameName.c_str(),
                           fallback.c_str(), sheet->getPath().c_str());
            return false;
        }
        frameName = fallback;
    }
    // Must come before setFrame, which reads the hit box to decide whether the frame may move and
    // size the entity.
    lookUpHitBox();
    setFrame(frameName);

    const std::string maskPath = readProperty<std::string>("pfgBWMask", "", json, templateNode);
    // No mask path counts as success and leaves any mask already set in place.
    if (maskPath.empty()) return true;
    maskSheet = depot.getSheet(maskPath);
    if (maskSheet == nullptr) {
        maskSheet = depot.getSheet(templateValue("pfgBWMask"));
        // A mask that is named but cannot be loaded fails the whole load, although the sheet and
        // frame are already in use by now.
        if (maskSheet == nullptr) return false;
    }
    std::string maskName = readProperty<std::string>("frameBWMask", "", json, templateNode);
    // A mask frame missing in both places is no failure: setMaskFrame then stores null and the
    // sprite is drawn unmasked.
    if (!maskSheet->hasFrame(maskName)) maskName = templateValue("frameBWMask");
    setMaskFrame(maskName);
    return true;
}

// ---------------------------------------------------------------- frames

std::string Component_Render::getFrameName() const
{
    return frame != nullptr ? frame->name : std::string();
}

// Needs a frame; shiftByAnchor checks for one before calling. With width 40, offsetX 10 and scale
// 0.5, dx is 5 unflipped and (40 - 10) * 0.5 = 15 flipped.
void Component_Render::anchorOffset(float& dx, float& dy) const
{
    const float ax = flipX ? static_cast<float>(frame->width - frame->offsetX) : static_cast<float>(frame->offsetX);
    dx = ax * scale;
    dy = static_cast<float>(frame->offsetY) * scale;
}

// Callers use it in pairs: +1 with the old frame or facing, then the change, then -1 with the new
// one. The anchor's place on the board survives because both calls read the members as they stand
// at that moment.
void Component_Render::shiftByAnchor(float sign)
{
    if (hitBox != nullptr || frame == nullptr || owner == nullptr) return;
    float dx = 0.0f, dy = 0.0f;
    anchorOffset(dx, dy);
    owner->x += sign * dx;
    owner->y += sign * dy;
}

// At scale 1 and unflipped, an entity at x = 100 going from a frame with offsetX 10 to one with
// offsetX 16 goes to 110 and then to 94, so the anchor stays at 110. When there was no frame
// before, the first shift does nothing and the entity's position is taken as the anchor point.
void Component_Render::setFrame(const std::string& name)
{
    const PFGFrame* next = sheet != nullptr ? sheet->getFrame(StringHash(name)) : nullptr;
    if (next == nullptr) return; // the sheet has logged the missing name; the frame stays
    shiftByAnchor(1.0f);
    frame = next;
    if (owner == nullptr) return;
    if (hitBox != nullptr) {
        // The size is set again on every frame change, so a hit box whose dimensions have changed
        // since takes effect here.
        owner->setSize(hitBox->getHitBoxWidth(), hitBox->getHitBoxHeight());
        return;
    }
    shiftByAnchor(-1.0f);
    // Rounded up to whole cells: 33 * 0.5 = 16.5 becomes 17.
    owner->setSize(std::ceil(static_cast<float>(frame->width) * scale),
                   std::ceil(static_cast<float>(frame->height) * scale));
}

bool Component_Render::hasFrame(const std::string& name) const
{
    if (sheet == nullptr) return false;
    if (owner != nullptr && !owner->getFramePrefix().empty() &&
        sheet->hasFrame(StringHash(owner->getFramePrefix() + name)))
        return true;
    return sheet->hasFrame(StringHash(name));
}

// The plain name wins when the sheet has both it and the prefixed one. hasFrame has already ruled
// out a null sheet, and when only the prefixed frame exists it has also shown that there is an
// owner, so neither is tested again.
void Component_Render::setFrameIfPresent(const std::string& name)
{
    if (!hasFrame(name)) return;
    // A sheet holding only the prefixed frame shows that one.
    if (sheet->hasFrame(StringHash(name))) {
        setFrame(name);
    } else {
        setFrame(owner->getFramePrefix() + name);
    }
}

void Component_Render::setLastNumberedFrame(const std::string& name)
{
    if (!hasFrame(numbered(name, 0))) return;
    // With walk0, walk1, walk2 and walk4 the search stops at 3 and walk2 is shown; a frame after a
    // gap is not reached. Prefixed frames count as part of the run, since hasFrame accepts them.
    int32_t next = 1;
    while (hasFrame(numbered(name, next))) ++next;
    setFrameIfPresent(numbered(name, next - 1));
}

bool Component_Render::setSheetAndFrame(const std::string& path, const std::string& name)
{
    sheet = PFGDepot::getInstance().getSheet(path);
    // Asks the sheet itself, so the entity's frame prefix plays no part. The previous frame is
    // still set when setFrame runs and supplies the anchor for its first shift.
    if (sheet == nullptr || !sheet->hasFrame(StringHash(name))) return false;
    setFrame(name);
    return true;
}

// True means that the sheet loaded; the frame may still be missing from it, which leaves no mask
// frame. The masked flag is left to the caller.
bool Component_Render::setMask(const std::string& path, const std::string& name)
{
    maskSheet = PFGDepot::getInstance().getSheet(path);
    if (maskSheet == nullptr) return false;
    setMaskFrame(name);
    return true;
}

void Component_Render::setMaskFrame(const std::string& name)
{
    // Unlike setFrame, an unknown name clears the old mask frame instead of keeping it.
    maskFrame = maskSheet != nullptr ? maskSheet->getFrame(StringHash(name)) : nullptr;
}

void Component_Render::prepareMeltMask(Entity& entity)
{
    for (Component* component : entity.getComponents(RENDER)) {
        auto* render = dynamic_cast<Component_Render*>(component);
        if (render == nullptr) continue;
        // The flag is cleared only where the mask was set; a component whose mask sheet fails to
        // load keeps its flag.
        if (render->setMask(MELT_MASK_SHEET, MELT_MASK_FRAME)) render->masked = false;
    }
}

// ---------------------------------------------------------------- facing

void Component_Render::setFlipX(bool flip)
{
    // At scale 1 with width 40 and offsetX 10, turning an unflipped entity at x = 100 takes it to
    // 110 and then back by 30 to 80, which leaves the anchor at 110.
    if (flip == flipX) return;
    shiftByAnchor(1.0f);
    flipX = flip;
    shiftByAnchor(-1.0f);
}

void Component_Render::faceDirection(float vx)
{
    // faceRightFlipX is the flipX value that looks right. Speeds from -0.01 to 0.01 keep the
    // present facing, so a nearly still entity does not flicker between sides.
    if (vx > 0.01f) {
        setFlipX(faceRightFlipX);
    } else if (vx < -0.01f) {
        setFlipX(!faceRightFlipX);
    }
}

// Ignores the hit box, the facing and bottomOverlap, which getDrawnRect takes into account. A
// missing owner counts as position 0 and a missing frame as size 0.
void Component_Render::getSpriteRect(float out[4]) const
{
    const float x = owner != nullptr ? owner->x : 0.0f;
    const float y = owner != nullptr ? owner->y : 0.0f;
    out[0] = x + offsetX;
    out[1] = y + offsetY;
    out[2] = frame != nullptr ? static_cast<float>(frame->width) * scale : 0.0f;
    out[3] = frame != nullptr ? static_cast<float>(frame->height) * scale : 0.0f;
}

bool Component_Render::getDrawnRect(float out[4]) const
{
    if (frame == nullptr || owner == nullptr) return false;
    const float w = static_cast<float>(frame->width);
    const float h = static_cast<float>(frame->height);
    const float ax = static_cast<float>(frame->offsetX);
    const float ay = static_cast<float>(frame->offsetY);
    const float s = scale;
    float ox = offsetX;
    float oy = offsetY;
    if (hitBox != nullptr) {
        // The frame's anchor stands on the middle of the hit box's bottom.
        const float half = hitBox->getHitBoxWidth() * 0.5f;
        // With a hit box 20 wide, a frame 40 wide, its anchor at 12, scale 1 and no offset, the
        // left edge lies at 10 - 12 = -2, or at 10 - 28 = -18 when flipped. The anchor is 12 or 28
        // from that edge, so it lands on 10, the middle, both ways.
        ox = flipX ? offsetX - (w - ax) * s + half : half - ax * s - offsetX;
        oy = offsetY - ay * s;
    }
    float ex = owner->x;
    float ey = owner->y;
    if (snapToParticleGrid) {
        // Halves go up for negative positions too: -2.5 becomes -2, where std::round would give
        // -3.
        ex = std::floor(ex + 0.5f);
        ey = std::floor(ey + 0.5f);
    }
    out[0] = ex + ox;
    out[1] = ey + oy - static_cast<float>(bottomOverlap) * s;
    out[2] = w * s;
    out[3] = h * s;
    return true;
}

// ---------------------------------------------------------------- drawing

bool Component_Render::computeUniforms(const SpriteView& view, SpriteUniforms& out) const
{
    // On false nothing has been written to the uniforms, so the caller must not draw with them.
    if (frame == nullptr || frame->texture == nullptr || owner == nullptr || !visible) return false;
    const float w = static_cast<float>(frame->width);
    const float h = static_cast<float>(frame->height);
    const float s = scale;
    const float pw = view.pixelWidth();
    const float ph = view.pixelHeight();

    spritequad::vertexScale(view, w, h, s, flipX, out.vertexScale);

    // A mirrored quad is drawn leftwards from its right edge.
    float drawn[4];
    // The result needs no test: the frame and owner it depends on were checked above.
    getDrawnRect(drawn);
    // Moves the origin to the middle of the board. On a board 160 wide a left edge at 100 becomes
    // 20, and a flipped sprite 40 wide starts from 60.
    float X = drawn[0] - view.boardWidth * 0.5f + (flipX ? drawn[2] : 0.0f);
    float Y = drawn[1] - view.boardHeight * 0.5f;
    // Snaps to whole output pixels counted from the view's corner, X downwards and Y to the
    // nearest. With pixels of 0.5 and x0 = -80, X = 20.3 is 200.6 pixels in and becomes 20; with
    // y0 = -45, Y = 10.3 is 110.6 pixels in and becomes 10.5.
    X = std::floor((X - view.x0) / pw) * pw + view.x0;
    Y = std::round((Y - view.y0) / ph) * ph + view.y0;
    const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    spritequad::place(out, X, Y, rgba, brightness);

    const float sw = static_cast<float>(frame->texture->getStorageWidth());
    const float sh = static_cast<float>(frame->texture->getStorageHeight());
    const float fx = static_cast<float>(frame->x);
    const float fy = static_cast<float>(frame->y);
    // Drawn in the plain passes the quad samples a quarter texel inside the frame, so that
    // no neighbouring frame bleeds in.
    const float inset = emissive ? 0.0f : 0.25f;
    // The inset is taken from the size and added to the position, so the far edge stays put: a
    // frame at 64 and 32 wide is sampled from 64.25 over 31.75 texels, up to 96.
    out.uvSize[0] = (w - inset) / sw;
    out.uvSize[1] = (h - inset) / sh;
    out.uvPos[0] = (fx + inset) / sw;
    out.uvPos[1] = (fy + inset) / sh;

    // Masking needs a mask frame; without one the sprite is drawn whole.
    const bool maskOn = masked && maskFrame != nullptr && maskFrame->texture != nullptr;
    // The mask uniforms are filled in here alone; otherwise they keep what the caller had in them
    // and maskEnabled says to disregard them.
    if (maskOn) {
        const float mw = static_cast<float>(maskFrame->width);
        const float mh = static_cast<float>(maskFrame->height);
        const float msw = static_cast<float>(maskFrame->texture->getStorageWidth());
        const float msh = static_cast<float>(maskFrame->texture->getStorageHeight());
        out.uvSizeBWMask[0] = mw / msw;
        out.uvSizeBWMask[1] = mh / msh;
        out.uvBWPos[0] = static_cast<float>(maskFrame->x) / msw;
        out.uvBWPos[1] = static_cast<float>(maskFrame->y) / msh;
        out.maskOffset = maskXOffset;
        // Relates the two frames' sizes: a sprite 64 wide under a mask 32 wide gives 2. An empty
        // mask frame gives 1 rather than a division by zero.
        out.maskScale[0] = mw > 0.0f ? w / mw : 1.0f;
        out.maskScale[1] = mh > 0.0f ? h / mh : 1.0f;
    }
    out.maskEnabled = maskOn ? 1 : 0;
    out.orientation = angle;
    return true;
}

void Component_Render::render(cocos2d::GLProgram* program, bool emissivePass, GameRender* renderer)
{
    // Each component takes part in one of the two passes, and leaves the other before touching any
    // drawing state.
    if (emissivePass != emissive) return;
    locations.refresh(program);
    if (frame == nullptr || frame->texture == nullptr) return;
    // Done before the visibility test, so a hidden sprite's changed pixels are already uploaded
    // when it is shown again.
    if (frame->texture->isDirty()) frame->texture->upload();
    if (!visible) return;
    snapToGrid = true;
    SpriteView view;
    SpriteUniforms uniforms;
    if (!spriteViewOf(renderer, view) || !computeUniforms(view, uniforms)) return;
    // A set maskEnabled implies a mask frame with a texture, so the pointer can be followed
    // without another test.
    DataTexture* mask = uniforms.maskEnabled != 0 ? maskFrame->texture : nullptr;
    if (mask != nullptr && mask->isDirty()) mask->upload();
    spritequad::draw(locations, uniforms, frame->texture, mask);
}
