/*
 * Reads a template from its JSON description and numbered pictures, and stamps it into a particle
 * grid. The constructor runs read(), which calls readLayer() for each entry; an error in the
 * description rejects the whole template, while a missing picture or one of another size costs
 * only its layer. stamp() then walks the layers in file order and adds a particle for each visible
 * pixel whose cell is still free. Stamping changes the grid but not the template, so one template
 * can be stamped many times.
 */
#include "modes/worlds/Template.h"

#include <cmath>

#include "elements/ParticleBehaviour.h"
#include "foundation/Log.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "platform/Image.h"

namespace {

using qz::tools::JSONNode;

const StringHash kOnCreate("on_create");

// A snap step read from the file: truncated, at least 1 (it divides) and at most the largest
// board side; anything that is no finite number is 1.
int32_t snapStep(const JSONNode* node)
{
    const double value = node->as_double();
    // The range is checked before the cast, because converting a double too large for int32_t is
    // undefined. 4.9 gives 4, 0.5 gives 1.
    if (!std::isfinite(value) || value < 1.0) {
        return 1;
    }
    return value > Template::MAX_SIDE ? Template::MAX_SIDE : static_cast<int32_t>(value);
}

} // namespace

void TemplateLayer::ImageRelease::operator()(cocos2d::Image* image) const
{
    if (image != nullptr) {
        // The image is reference counted: the layer gives up its one reference instead of deleting
        // the object.
        image->release();
    }
}

Template::Template(const std::string& folder, const JSONNode* json)
{
    valid = read(folder, json);
    // A rejected template keeps no layers and no size, though its name and snap steps may already
    // be set.
    if (!valid) {
        layers.clear();
        width = height = 0;
    }
}

Template::~Template() = default;

bool Template::read(const std::string& folder, const JSONNode* json)
{
    const char* where = folder.c_str();
    if (json == nullptr || !json->isObject()) {
        qz::tools::log("[Template] Error: the description in %s is not an object", where);
        return false;
    }
    const JSONNode* properties = json->get("properties");
    if (properties == nullptr || !properties->isObject()) {
        qz::tools::log("[Template] Error: the template in %s has no \"properties\" object", where);
        return false;
    }
    const JSONNode* id = properties->get("id");
    if (id == nullptr || !id->isString() || id->as_string().empty()) {
        qz::tools::log("[Template] Error: the template in %s has no \"id\" text", where);
        return false;
    }
    // Set before the other parts are read, since their error messages name the template.
    name = StringHash(id->as_string());

    if (const JSONNode* snap = properties->get("snap")) {
        if (snap->isNumber()) {
            // A single number serves both axes.
            snapX = snapY = snapStep(snap);
        } else if (snap->isArray()) {
            const JSONNode::Elements& steps = snap->as_array();
            // A list of any other length is passed over without an error, and the snap steps keep
            // their initial values.
            if (steps.size() == 2) {
                if (steps[0] == nullptr || !steps[0]->isNumber() || steps[1] == nullptr || !steps[1]->isNumber()) {
                    qz::tools::log("[Template] Error: the \"snap\" of template \"%s\" holds no numbers", name.c_str());
                    return false;
                }
                snapX = snapStep(steps[0]);
                snapY = snapStep(steps[1]);
            }
        } else {
            qz::tools::log("[Template] Error: the \"snap\" of template \"%s\" is no number", name.c_str());
            return false;
        }
    }

    // A template without "layers" is accepted and simply has nothing to stamp.
    if (const JSONNode* entries = json->get("layers")) {
        if (!entries->isArray()) {
            qz::tools::log("[Template] Error: the \"layers\" of template \"%s\" are no list", name.c_str());
            return false;
        }
        const JSONNode::Elements& list = entries->as_array();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!readLayer(folder, list[i], i)) {
                return false;
            }
        }
    }

    if (const JSONNode* sounds = json->get("sfx")) {
        if (!sounds->isObject()) {
            qz::tools::log("[Template] Error: the \"sfx\" of template \"%s\" is not an object", name.c_str());
            return false;
        }
        sfx.fromJSON(sounds);
    }
    // Runs with or without an "sfx" object, so a valid template always has a creation sound.
    if (!sfx.has(kOnCreate)) {
        sfx.add(kOnCreate, DEFAULT_CREATE_SOUND);
    }
    return true;
}

// False rejects the whole template. True means reading may go on, even when this layer was left
// out.
bool Template::readLayer(const std::string& folder, const JSONNode* entry, size_t index)
{
    if (entry == nullptr || !entry->isObject()) {
        qz::tools::log("[Template] Error: layer %zu of template \"%s\" is not an object", index, name.c_str());
        return false;
    }
    const JSONNode* type = entry->get("type");
    if (type == nullptr || !type->isString()) {
        qz::tools::log("[Template] Error: layer %zu of template \"%s\" has no \"type\" text", index, name.c_str());
        return false;
    }
    auto layer = std::make_unique<TemplateLayer>();
    layer->type = StringHash(type->as_string());
    if (const JSONNode* colorize = entry->get("colorize")) {
        if (!colorize->isNumber()) {
            qz::tools::log("[Template] Error: the \"colorize\" of layer %zu of template \"%s\" is no flag", index,
                           name.c_str());
            return false;
        }
        layer->colorize = colorize->as_double() > 0.0;
    }
    if (const JSONNode* state = entry->get("behaviourState")) {
        if (!state->isObject()) {
            qz::tools::log("[Template] Error: the \"behaviourState\" of layer %zu of template \"%s\" is not an object",
                           index, name.c_str());
            return false;
        }
        // A copy, so the layer keeps its state after the JSON tree is gone.
        layer->behaviourState.reset(state->deepCopy());
    }

    // A missing picture leaves the layer empty: it stamps nothing.
    layer->image.reset(new cocos2d::Image());
    // The number is the place in the "layers" list: entry 2 reads "2.png", even if entry 1 was
    // left out.
    if (!layer->image->initWithImageFile(folder + "/" + std::to_string(index) + ".png")) {
        // A fresh image replaces whatever the failed load left behind. It measures 0 x 0, so if
        // this is layer 0 the template gets that size too, and later layers with a real picture
        // are left out as mismatched.
        layer->image.reset(new cocos2d::Image());
    }
    const int32_t w = layer->image->getWidth();
    const int32_t h = layer->image->getHeight();
    if (w > MAX_SIDE || h > MAX_SIDE) {
        qz::tools::log("[Template] Error: layer %zu of template \"%s\" is %d x %d cells, larger than any board", index,
                       name.c_str(), w, h);
        return false;
    }
    // The first entry sets the size that the others must match, so entries have to be read in
    // order.
    if (index == 0) {
        width = w;
        height = h;
    } else if (w != width || h != height) {
        // Its pixels could not be addressed with the template's size: the layer is left out.
        qz::tools::log("[Template] Error: Layers in template \"%s\" have mismatched sizes", name.c_str());
        return true;
    }
    layers.push_back(std::move(layer));
    return true;
}

// Stamps on the running mode's board; without a mode, board or grid nothing happens.
void Template::stamp(int32_t x, int32_t y) const
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr) {
        stamp(*grid, x, y);
    }
}

void Template::stamp(ParticleGrid& grid, int32_t x0, int32_t y0) const
{
    // Signed 64-bit sizes let positions left of or below the board compare correctly as negative
    // numbers, and keep x0 + i from overflowing near the limits of int32_t.
    const auto gridWidth = static_cast<int64_t>(grid.getWidth());
    const auto gridHeight = static_cast<int64_t>(grid.getHeight());
    // Order matters: a cell filled by an earlier layer is taken when a later one reaches it, so
    // the first layer wins.
    for (const std::unique_ptr<TemplateLayer>& layer : layers) {
        const unsigned char* pixels = layer->image->getData();
        // Every kept layer has the template's size; an empty picture has no pixels.
        if (pixels == nullptr || layer->image->getWidth() != width || layer->image->getHeight() != height) {
            continue;
        }
        for (int32_t j = 0; j < height; ++j) {
            // Picture rows run from the top down, grid rows from the bottom up. With height 4 and
            // y0 = 10, row 0 lands on y = 13 and row 3 on y = 10.
            const int64_t y = static_cast<int64_t>(y0) + (height - 1 - j);
            if (y < 0 || y >= gridHeight) {
                continue;
            }
            for (int32_t i = 0; i < width; ++i) {
                // Four bytes per pixel, row after row: with width 8, the pixel at j = 2, i = 3
                // starts at byte (2 * 8 + 3) * 4 = 76.
                const unsigned char* pixel = pixels + (static_cast<size_t>(j) * width + i) * 4;
                const int64_t x = static_cast<int64_t>(x0) + i;
                // Only a fully transparent pixel leaves its cell alone; a faint one still makes a
                // particle. Parts beyond the board's edge are cut off and the rest is stamped.
                if (pixel[3] == 0 || x < 0 || x >= gridWidth) {
                    continue;
                }
                const auto cx = static_cast<uint32_t>(x);
                const auto cy = static_cast<uint32_t>(y);
                // Particles already on the board are not replaced. Stamping twice at one place
                // therefore fills only the gaps.
                if (grid.getParticle(cx, cy) != nullptr) {
                    continue;
                }
                Particle* particle = grid.addParticle(cx, cy, layer->type);
                // A cell where no particle could be made is skipped, and the stamp goes on with
                // the next.
                if (particle == nullptr) {
                    continue;
                }
                if (layer->colorize) {
                    particle->setColor(ParticleColor{pixel[0], pixel[1], pixel[2], pixel[3]});
                }
                // Every particle of the layer reads the same stored state into its own behaviour;
                // a particle without a behaviour has nowhere to put it.
                if (layer->behaviourState && particle->getBehaviour() != nullptr) {
                    particle->getBehaviour()->deserialize(layer->behaviourState.get());
                }
            }
        }
    }
}
