/*
 * Keeps a row-by-row bitmap of cells and turns it into edge lists and a saved form. The bitmap has
 * two sources: the sprite frame, read when getShape first finds the shape without one, or saved
 * data, read by deserialize when the shape was edited. applyEdits works on whichever is present
 * and sets dirty when there are edits, which from then on keeps computeBitmap from replacing the
 * edited cells. bitmapReady says that a build or load has been done, even if it produced no cells,
 * and hasBounds decides whether the edge lists are kept up to date.
 */
#include "components/body/Component_Shape.h"

#include <algorithm>
#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Solid.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "pictures/DataTexture.h"
#include "pictures/PFG.h"

using qz::tools::JSONNode;

namespace {

// The writer and readBitmap must agree on this number; the reader's mask 0xFFFF keeps exactly this
// many bits.
constexpr int kCellsPerNumber = 16;

bool isDirty(const Component_Shape& shape)
{
    return shape.dirty;
}

// count cells of the bitmap from first, one bit each (the first the lowest).
uint32_t packCells(const std::vector<uint8_t>& bitmap, std::size_t first, std::size_t count)
{
    uint32_t packed = 0;
    // Cells 1, 0, 1, 1 give 1 + 4 + 8 = 13. The count must stay at 32 or below for the shift to be
    // defined; the callers pass at most 16.
    for (std::size_t j = 0; j < count; ++j)
        if (bitmap[first + j] != 0) packed |= 1u << j;
    return packed;
}

} // namespace

void Component_Shape::onAttach()
{
    Component::onAttach();
    frame = StringHash("");
    dropBitmap();
    dirty = false;
    hasBounds = false;
}

void Component_Shape::onDetach()
{
    dropBitmap();
    Component::onDetach();
}

void Component_Shape::dropBitmap()
{
    bitmap.clear();
    bitmap.shrink_to_fit();
    bitmapLeft = bitmapBottom = bitmapWidth = bitmapHeight = 0;
    bitmapReady = false;
}

bool Component_Shape::isFramePixelSet(const PFGFrame& image, int32_t column, int32_t row)
{
    if (image.texture == nullptr || column < 0 || row < 0 || column >= image.width || row >= image.height) return false;
    // Widening before the addition keeps a large frame origin plus the column from overflowing 32
    // bits.
    return image.texture->pixel(int64_t(image.x) + column, int64_t(image.y) + row) != 0u;
}

Component_Shape* Component_Shape::getShape(const Entity& entity, const StringHash& frameName)
{
    for (Component* component : entity.getComponents(body_names::Shape)) {
        auto* shape = dynamic_cast<Component_Shape*>(component);
        if (shape == nullptr || shape->frame != frameName) continue;
        // A returned shape can still be empty: a missing frame leaves it with no cells but marked
        // ready, so callers must not take a non-null result as proof of set cells.
        if (!shape->bitmapReady) shape->computeBitmap();
        return shape;
    }
    return nullptr;
}

void Component_Shape::computeBitmap()
{
    if (dirty) return;
    dropBitmap();
    // Set before the frame is looked up, so a missing frame is logged once and not on each later
    // getShape call.
    bitmapReady = true;
    const auto* render =
        owner != nullptr ? dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render)) : nullptr;
    const PFGFrame* image =
        render != nullptr && render->getSheet() != nullptr ? render->getSheet()->getFrame(frame) : nullptr;
    if (image == nullptr) {
        // The shape stays empty: nothing is stamped or collided for it.
        qz::tools::log("[Component_Shape] %s: no frame \"%s\" to take the shape from",
                       owner != nullptr ? owner->getType().c_str() : "?", frame.c_str());
        return;
    }
    bitmapWidth = std::max(0, image->width);
    bitmapHeight = std::max(0, image->height);
    bitmap.assign(static_cast<std::size_t>(bitmapWidth) * bitmapHeight, 0);
    for (int32_t r = 0; r < bitmapHeight; ++r)
        for (int32_t c = 0; c < bitmapWidth; ++c)
            bitmap[static_cast<std::size_t>(r) * bitmapWidth + c] = isFramePixelSet(*image, c, r) ? 1 : 0;
    // Edge lists are rebuilt only once something has asked for them through computeEdges or a
    // loaded hasBounds.
    if (hasBounds) computeEdges();
}

void Component_Shape::computeEdges()
{
    for (auto& list : edges) list.clear();
    for (int32_t r = 0; r < bitmapHeight; ++r) {
        for (int32_t c = 0; c < bitmapWidth; ++c) {
            if (!isSet(c, r)) continue;
            const Offset at(bitmapLeft + c, bitmapBottom + r);
            // A lone cell lands in all four lists. In a row of two, the left cell is in lists 2, 3
            // and 1 and the right one in 0, 3 and 1, since the side they share is not an edge.
            if (c == 0 || !isSet(c - 1, r)) edges[2].push_back(at);
            if (c == bitmapWidth - 1 || !isSet(c + 1, r)) edges[0].push_back(at);
            if (r == 0 || !isSet(c, r - 1)) edges[3].push_back(at);
            if (r == bitmapHeight - 1 || !isSet(c, r + 1)) edges[1].push_back(at);
        }
    }
    hasBounds = true;
}

void Component_Shape::applyEdits()
{
    // The frame's cells must be in place before dirty is set, because computeBitmap returns at
    // once for a dirty shape and the edits would then start from an empty bitmap.
    if (!bitmapReady && !dirty) computeBitmap();
    Component_Solid* solid = nullptr;
    if (!cellsToAdd.empty() || !cellsToClear.empty()) {
        dirty = true;
        solid = owner != nullptr ? dynamic_cast<Component_Solid*>(owner->getComponent(body_names::Solid)) : nullptr;
        if (solid != nullptr && solid->shapeID != frame) solid = nullptr;
        // removeParticles finds its cells through this bitmap, so it has to run before any cell
        // changes; particles on cleared cells would otherwise be left in the grid.
        if (solid != nullptr) solid->removeParticles();
    }
    // Clearing comes before adding, so an offset in both lists ends up set. Offsets outside the
    // bitmap are ignored here.
    for (const Offset& at : cellsToClear) {
        const int32_t c = at.x - bitmapLeft, r = at.y - bitmapBottom;
        if (isSet(c, r)) bitmap[static_cast<std::size_t>(r) * bitmapWidth + c] = 0;
    }
    cellsToClear.clear();

    int32_t minX = 99999999, minY = 99999999, maxX = -99999999, maxY = -99999999;
    const auto include = [&](int32_t x, int32_t y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    for (int32_t r = 0; r < bitmapHeight; ++r)
        for (int32_t c = 0; c < bitmapWidth; ++c)
            if (isSet(c, r)) include(bitmapLeft + c, bitmapBottom + r);
    for (const Offset& at : cellsToAdd) include(at.x, at.y);

    const bool emptyBox = minX > maxX;
    if (emptyBox) {
        // Nothing is left set: the bitmap becomes empty where it was.
        bitmap.clear();
        bitmapWidth = bitmapHeight = 0;
    } else if (minX != bitmapLeft || minY != bitmapBottom || maxX != bitmapLeft + bitmapWidth - 1 ||
               maxY != bitmapBottom + bitmapHeight - 1) {
        // With left 0, width 3, cells set in columns 1 and 2 and an addition at x = 4, the box
        // runs from 1 to 4: the new width is 4 and old column 1 becomes column 0.
        const int32_t newWidth = maxX - minX + 1, newHeight = maxY - minY + 1;
        std::vector<uint8_t> grown(static_cast<std::size_t>(newWidth) * newHeight, 0);
        for (int32_t r = 0; r < bitmapHeight; ++r) {
            for (int32_t c = 0; c < bitmapWidth; ++c) {
                const int32_t nc = bitmapLeft + c - minX, nr = bitmapBottom + r - minY;
                // Only empty cells are dropped here, since the box was stretched over every set
                // one.
                if (nc < 0 || nr < 0 || nc >= newWidth || nr >= newHeight) continue;
                grown[static_cast<std::size_t>(nr) * newWidth + nc] =
                    bitmap[static_cast<std::size_t>(r) * bitmapWidth + c];
            }
        }
        bitmap = std::move(grown);
        bitmapLeft = minX;
        bitmapBottom = minY;
        bitmapWidth = newWidth;
        bitmapHeight = newHeight;
    }
    // The box includes each added offset, so the index is in range; with an empty box this list is
    // empty too.
    for (const Offset& at : cellsToAdd)
        bitmap[static_cast<std::size_t>(at.y - bitmapBottom) * bitmapWidth + (at.x - bitmapLeft)] = 1;
    cellsToAdd.clear();
    bitmapReady = true;

    if (solid != nullptr) solid->placeParticles();
    if (hasBounds) computeEdges();
}

// ---------------------------------------------------------------- saved form

const FieldTable* Component_Shape::fieldTable() const
{
    using S = Component_Shape;
    // An edited shape saves its bitmap, 16 cells to a number and the rest in "bitmapTail";
    // deserialize reads the bitmap back (all of it or nothing).
    static const FieldTable table = FieldTable::of<S>(
        field::saved("frame", &S::frame, StringHash("")), field::saved("dirty", &S::dirty, false).writtenWhen(isDirty),
        field::saved("hasBounds", &S::hasBounds, false).writtenWhen(isDirty),
        field::saved("bitmapLeft", &S::bitmapLeft).writtenWhen(isDirty).notRead(),
        field::saved("bitmapBottom", &S::bitmapBottom).writtenWhen(isDirty).notRead(),
        field::saved("bitmapWidth", &S::bitmapWidth).writtenWhen(isDirty).notRead().notCopied(),
        field::saved("bitmapHeight", &S::bitmapHeight).writtenWhen(isDirty).notRead().notCopied(),
        field::writtenNode<S>("bitmapData",
                              [](const S& shape) -> JSONNode* {
                                  if (!shape.dirty) return nullptr;
                                  JSONNode* data = JSONNode::newArray();
                                  // A 5 by 7 bitmap has 35 cells: two numbers of 16 here, and the
                                  // last 3 cells go to the tail.
                                  const std::size_t groups = shape.bitmap.size() / kCellsPerNumber;
                                  for (std::size_t m = 0; m < groups; ++m)
                                      data->addNodeToArray(JSONNode::newNumber(
                                          packCells(shape.bitmap, m * kCellsPerNumber, kCellsPerNumber)));
                                  return data;
                              }),
        field::writtenNode<S>("bitmapTail",
                              [](const S& shape) -> JSONNode* {
                                  const std::size_t rest = shape.bitmap.size() % kCellsPerNumber;
                                  if (!shape.dirty || rest == 0) return nullptr;
                                  const std::size_t first = shape.bitmap.size() - rest;
                                  return JSONNode::newNumber(
                                      static_cast<int32_t>(packCells(shape.bitmap, first, rest)));
                              }),
        // A copy takes the bitmap when its size differs or the source was edited.
        field::copiedBy<S>([](const S& from, S& to) {
            if (from.hasBounds) to.edges = from.edges;
            // Width and height are excluded from the plain field copy so that the target's old
            // size is still there to compare.
            if (to.bitmapWidth != from.bitmapWidth || to.bitmapHeight != from.bitmapHeight) {
                to.bitmap = from.bitmap;
                to.bitmapWidth = from.bitmapWidth;
                to.bitmapHeight = from.bitmapHeight;
                to.bitmapReady = from.bitmapReady;
            } else if (from.dirty) {
                to.bitmap = from.bitmap;
                to.bitmapReady = from.bitmapReady;
            }
        }));
    return &table;
}

bool Component_Shape::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // Runs after the base has read frame and dirty, so cells built for an earlier frame do not
    // survive a load.
    dropBitmap();
    if (dirty && !readBitmap(json)) {
        qz::tools::log("[Component_Shape] %s: saved shape \"%s\" refused (size or cells unusable); it is taken "
                       "from its frame again",
                       owner != nullptr ? owner->getType().c_str() : "?", frame.c_str());
        // Without this reset computeBitmap would refuse to run and the shape would stay empty.
        dirty = false;
    }
    return true;
}

bool Component_Shape::readBitmap(const qz::tools::JSONNode* json)
{
    const int32_t left = readProperty<int32_t>("bitmapLeft", 0, json, templateNode);
    const int32_t bottom = readProperty<int32_t>("bitmapBottom", 0, json, templateNode);
    const int32_t width = readProperty<int32_t>("bitmapWidth", 0, json, templateNode);
    const int32_t height = readProperty<int32_t>("bitmapHeight", 0, json, templateNode);
    // Checked before anything is allocated: the limit allows at most 4096 * 4096 = 16,777,216
    // cells.
    if (width < 1 || height < 1 || width > MAX_SAVED_SIDE || height > MAX_SAVED_SIDE) return false;
    const std::size_t cells = static_cast<std::size_t>(width) * height;
    const std::size_t groups = cells / kCellsPerNumber;
    const qz::tools::JSONNode* data = readProperty<qz::tools::JSONNode*>("bitmapData", nullptr, json, templateNode);
    // The array is required even when there are no full groups, as for a 3 by 3 shape; extra
    // entries are ignored.
    if (data == nullptr || !data->isArray() || data->as_array().size() < groups) return false;

    std::vector<uint8_t> cellsRead(cells, 0);
    const auto unpack = [&cellsRead](std::size_t first, std::size_t count, double value) {
        // Reverses packCells: 13 gives cells 1, 0, 1, 1, and bits above the sixteenth are
        // discarded.
        const auto bits = static_cast<uint32_t>(static_cast<uint64_t>(property_detail::truncated(value)) & 0xFFFFu);
        for (std::size_t j = 0; j < count; ++j) cellsRead[first + j] = (bits >> j) & 1u;
    };
    for (std::size_t m = 0; m < groups; ++m) {
        const qz::tools::JSONNode* number = data->as_array()[m];
        // An entry that is not a finite number becomes sixteen empty cells and does not refuse the
        // shape.
        unpack(m * kCellsPerNumber, kCellsPerNumber,
               number != nullptr && number->isNumber() && std::isfinite(number->as_double()) ? number->as_double()
                                                                                             : 0.0);
    }
    const std::size_t rest = cells % kCellsPerNumber;
    if (rest != 0)
        unpack(groups * kCellsPerNumber, rest,
               static_cast<double>(readProperty<int32_t>("bitmapTail", 0, json, templateNode)));

    bitmap = std::move(cellsRead);
    bitmapLeft = left;
    bitmapBottom = bottom;
    bitmapWidth = width;
    bitmapHeight = height;
    bitmapReady = true;
    return true;
}
