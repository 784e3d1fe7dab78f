#pragma once

#include <string>

#include "modes/tools/BrushStamp.h"
#include "modes/tools/EntityPlacement.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/tools/GameBoardToolLine.h"
#include "modes/tools/ToolSoundLoop.h"

namespace qz::tools {
class Sound;
class SoundEngine;
} // namespace qz::tools
class Entity;

// The entity path tool: lays entities of one type (its element) along a straight row or
// column, clearing the particles where each one goes; a cell holding "Invisible" or lying at
// the board's edge blocks the laying there. Like the line tool it locks the stroke to the axis
// of its first move. The entity laid last stays pending until the next one is laid or the
// stroke ends, and is then checked and placed for good or removed. In erase mode it draws
// maze walls ("PacmanGrid") into the empty cells along the same kind of run.
class GameBoardToolEntityPath : public GameBoardTool {
public:
    GameBoardToolEntityPath();
    ~GameBoardToolEntityPath() override;

    // The base's step; then the pending entity is tinted by the checks.
    void update(float dt) override;
    std::string getIconFile() const override;
    const std::string& getName() const override;
    void cancel() override;
    // Clears the path cell of the point (locked to the stroke's axis) and lays an entity there.
    void applyAt(const qz::tools::Vector2<float>& point) override;
    // A maze wall at the point (locked to the stroke's axis).
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    void beginStroke() override;
    // Forgets the anchor, stops the sound and commits the pending entity.
    void endStroke() override;
    bool hasPendingEntity() const override { return pending.get() != nullptr; }

    // Posts "used_Clear" and empties the cell and its neighbours below and to the left that
    // lie within the brush size; false when one of them is off the board or holds "Invisible".
    bool clearPathCell(const BrushStamp::Centre& cell);
    // Commits the pending entity and lays a new one, disabled, at the point.
    void placeAt(const qz::tools::Vector2<float>& point);
    void commitPending();
    // The reduced limit rules and the placement checks; true with nothing pending.
    bool validatePending();
    // The brush footprint around the cell: every empty cell gets a maze wall.
    void paintMazeWall(const BrushStamp::Centre& cell);

    Entity* getPendingEntity() const { return pending.get(); }
    int32_t getAxis() const { return lock.getAxis(); }
    const ToolSoundLoop& getSoundLoop() const { return soundLoop; }

private:
    LineAxisLock lock;
    PendingEntity pending;
    qz::tools::Sound* sound = nullptr;
    qz::tools::SoundEngine* soundEngine = nullptr;
    ToolSoundLoop soundLoop;
};
