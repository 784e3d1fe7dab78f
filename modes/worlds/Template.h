#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/StringHash.h"
#include "world/ParticleDescriptor.h"

namespace cocos2d {
class Image;
}
class ParticleGrid;

// One layer of a world template: the element its opaque pixels become, whether the
// particles take the pixel's colour, the picture, and the state handed to each particle's
// behaviour.
struct TemplateLayer {
    struct ImageRelease {
        void operator()(cocos2d::Image* image) const;
    };

    StringHash type;
    bool colorize = true;
    std::unique_ptr<cocos2d::Image, ImageRelease> image;
    std::unique_ptr<qz::tools::JSONNode> behaviourState;
};

// A small ready-made picture of elements (a house, a tree, a wall) that the template tool and
// the story scripts stamp into the world. Read from a folder below "GameResources/Templates":
// "template.json" describes it, "0.png", "1.png"... are its layers in stamping order, and every
// opaque pixel of a layer becomes one particle of the layer's element.
//
// The description may come from the player's storage folder, so it is checked like any file
// from outside: a document of the wrong shape, an empty "id", or a layer picture larger than
// the largest board leaves the template unusable (isValid false, with a log line), and a layer
// whose picture differs in size from layer 0 is left out.
class Template {
public:
    // The largest board side the game makes; no layer picture may exceed it.
    static constexpr int32_t MAX_SIDE = 2400;
    // The placing sound of a template that names none.
    static constexpr const char* DEFAULT_CREATE_SOUND = "GameResources/SFX/Tools/block.ogg";

    // Reads the description and the layer pictures (folder + "/<index>.png").
    Template(const std::string& folder, const qz::tools::JSONNode* json);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // The description was usable.
    bool isValid() const { return valid; }

    // Writes the template into the current game mode's board with its lower-left corner at
    // the cell (x, y).
    void stamp(int32_t x, int32_t y) const;
    // The same into a grid. Cells off the grid, transparent pixels and cells that already hold
    // a particle are left alone, so stamping twice at one place changes nothing.
    void stamp(ParticleGrid& grid, int32_t x, int32_t y) const;

    const StringHash& getName() const { return name; }
    const std::vector<std::unique_ptr<TemplateLayer>>& getLayers() const { return layers; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    int32_t getSnapX() const { return snapX; }
    int32_t getSnapY() const { return snapY; }
    const SfxDescription& getSfx() const { return sfx; }

private:
    bool read(const std::string& folder, const qz::tools::JSONNode* json);
    bool readLayer(const std::string& folder, const qz::tools::JSONNode* entry, size_t index);

    StringHash name;
    std::vector<std::unique_ptr<TemplateLayer>> layers;
    int32_t width = 0;
    int32_t height = 0;
    int32_t snapX = 1;
    int32_t snapY = 1;
    SfxDescription sfx;
    bool valid = false;
};
