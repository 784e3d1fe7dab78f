#pragma once

#include <string>

#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/SpriteQuad.h"
#include "math/Color.h"

class PFG;
struct PFGFrame;

// Shows one frame of a sprite sheet for its entity, and gives a sprite entity its size:
// whenever the frame changes the box takes the frame's size times the scale and moves so
// that the frame's anchor stays where it was (unless the entity has a "HitBox", whose rect
// then gives the size and frame changes never move the entity). Several may sit on one
// entity; "renderID" names one among them. Drawn in the entities pass whose emissive flag
// equals its own, as one quad of the entity program.
class Component_Render : public Component, public Flippable {
public:
    // The melting mask every Render component of an entity can be given.
    static constexpr const char* MELT_MASK_SHEET = "GameResources/Graphics/Entities/MaskMelt.pfg";
    static constexpr const char* MELT_MASK_FRAME = "Melt0";

    // False (with the sheet's or the depot's log line) when neither the saved nor the
    // template's sheet loads, or neither the saved nor the template's frame is in it.
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void render(cocos2d::GLProgram* program, bool emissive, GameRender* renderer) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // ---- frame and sheet
    // Selects a frame of the current sheet and re-anchors the entity; a name the sheet lacks
    // leaves the frame as it was.
    void setFrame(const std::string& name);
    // With the entity's frame prefix set, a sheet holding prefix + name answers yes too.
    bool hasFrame(const std::string& name) const;
    void setFrameIfPresent(const std::string& name);
    // Shows name + i for the last i of the unbroken run name0, name1, ...; nothing without name0.
    void setLastNumberedFrame(const std::string& name);
    bool setSheetAndFrame(const std::string& path, const std::string& name);
    bool setMask(const std::string& path, const std::string& name);
    void setMaskFrame(const std::string& name);
    // Every Render component of the entity gets the melting mask (not yet switched on).
    static void prepareMeltMask(Entity& entity);

    PFG* getSheet() const { return sheet; }
    PFG* getMaskSheet() const { return maskSheet; }
    const PFGFrame* getFrame() const { return frame; }
    const PFGFrame* getMaskFrame() const { return maskFrame; }
    // The current frame's name ("" without one).
    std::string getFrameName() const;

    // ---- facing, size and visibility
    bool getFlipX() const override { return flipX; }
    // Mirrors the box about the anchor's vertical line (only the flag with a hit box).
    void setFlipX(bool flip) override;
    // Faces the way of a horizontal speed (|vx| above 0.01).
    void faceDirection(float vx);
    // +1 facing right, -1 facing left.
    int getDirection() const { return flipX == faceRightFlipX ? 1 : -1; }
    // Takes effect at the next setFrame.
    void setScale(float s) { scale = s; }
    void setVisible(bool v) { visible = v; }
    // (x + offsetX, y + offsetY, w * scale, h * scale) of the current frame.
    void getSpriteRect(float out[4]) const;
    // The rectangle the current frame is drawn in, in board cells: (left, bottom, width, height),
    // placed by the frame's anchor, the hit box and the facing as the quad is, before a view
    // rounds it to whole output pixels. False (and nothing written) without a frame or owner.
    bool getDrawnRect(float out[4]) const;

    // The uniforms of this component's quad for a view (emissive picks the untouched texel
    // edges); false when there is nothing to draw (no frame, or hidden).
    bool computeUniforms(const SpriteView& view, SpriteUniforms& out) const;

    // ---- settings (read and written directly by other components)
    cocos2d::Color4B color{255, 255, 255, 255};
    float brightness = 0.0f;
    float scale = 1.0f;
    bool flipX = false;
    bool snapToGrid = false;
    bool snapToParticleGrid = false;
    bool emissive = false;
    int32_t bottomOverlap = 0;
    bool masked = false;
    float maskXOffset = 0.0f;
    float maskScale = 1.0f;
    float angle = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool visible = true;
    bool faceRightFlipX = false;
    StringHash renderID{""};

private:
    // The anchor's distance from the box corner: (flipped ? w - ax : ax, ay) times the scale.
    void anchorOffset(float& dx, float& dy) const;
    // Moves the box by the anchor offset (+1 lifts to the anchor, -1 settles back).
    void shiftByAnchor(float sign);
    // Sheet (or frame) name read under the property rule, then the template entry's own.
    std::string templateValue(const std::string& key) const;
    void lookUpHitBox();

    PFG* sheet = nullptr;
    PFG* maskSheet = nullptr;
    const PFGFrame* frame = nullptr;
    const PFGFrame* maskFrame = nullptr;
    const HitBoxSource* hitBox = nullptr;
    spritequad::Locations locations;
};
