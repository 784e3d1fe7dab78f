#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "entities/Component.h"
#include "foundation/Vector2.h"

class Entity;
struct PFGFrame;

// The shape of an entity in grid cells: a bitmap of set and empty cells taken from a frame
// of its Render component's sprite sheet (every pixel that is not fully transparent is a set
// cell), placed relative to the entity's cell. Built on first request; once edited through
// the edit lists it is "dirty", saved with the entity (16 cells per number) and never rebuilt
// from the frame. An entity may carry several shapes, told apart by their frame names.
class Component_Shape : public Component {
public:
    using Offset = qz::tools::Vector2<int32_t>;
    // Larger saved bitmaps are refused (the shape is then rebuilt from its frame).
    static constexpr int32_t MAX_SAVED_SIDE = 4096;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;

    // The first Shape of the entity whose frame is the name, its bitmap built when it has
    // none yet; null when no Shape has that frame.
    static Component_Shape* getShape(const Entity& entity, const StringHash& frameName);
    // Whether the pixel (column, row) of the frame (rows upward) is not fully transparent;
    // pixels beyond the frame are transparent.
    static bool isFramePixelSet(const PFGFrame& frame, int32_t column, int32_t row);

    // Builds the bitmap from the frame; does nothing for an edited shape.
    void computeBitmap();
    // Clears the cells of cellsToClear, grows or shrinks the bitmap to the tight box of its
    // set cells and of cellsToAdd, sets those, and empties both lists. A Solid component
    // stamping this shape takes its particles away first and places them again after.
    void applyEdits();
    // The four edge lists: set cells whose neighbour in +x, +y, -x, -y is empty or beyond.
    void computeEdges();

    bool isSet(int32_t column, int32_t row) const
    {
        return column >= 0 && row >= 0 && column < bitmapWidth && row < bitmapHeight &&
               bitmap[static_cast<std::size_t>(row) * bitmapWidth + column] != 0;
    }
    bool hasBitmap() const { return bitmapReady; }

    // ---- read (and the edit lists written) by the components that use the shape
    std::vector<uint8_t> bitmap;
    int32_t bitmapLeft = 0;
    int32_t bitmapBottom = 0;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    bool hasBounds = false;
    std::array<std::vector<Offset>, 4> edges;
    StringHash frame{""};
    bool dirty = false;
    std::vector<Offset> cellsToAdd;
    std::vector<Offset> cellsToClear;

private:
    void dropBitmap();
    // Reads a saved bitmap; false (nothing changed) when its size or data cannot be used.
    bool readBitmap(const qz::tools::JSONNode* json);

    bool bitmapReady = false;
};
