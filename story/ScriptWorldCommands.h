#pragma once
// The "world" command family: commands with which a script changes the running world. They
// write, colour, explode and clear cells, power wires, add and remove entities, stamp world
// templates, pause and resume the simulation, hand an entity to the player and drive the laser,
// worker and rescue machinery. Every one of them looks the board up afresh through the current
// game mode when it starts, does all its work there, and goes on at once; without a game mode
// (or a board) it changes nothing and still goes on. registerWorldCommands() registers them.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/StringHash.h"
#include "story/StoryStep.h"

class GameBoard;

// The board of the current game mode, or null.
GameBoard* currentStoryBoard();

// ---- shared shapes ----

// A command whose one argument is a list of cells.
class WorldCellsStep : public StoryStep {
public:
    void deserialize(StoryReader& reader) override;

    std::vector<StoryCell> cells;
};

// A command whose arguments are a name (an element or an entity type) and a list of cells.
class WorldNamedCellsStep : public StoryStep {
public:
    void deserialize(StoryReader& reader) override;

    StringHash name{""};
    std::vector<StoryCell> cells;
};

// A command whose one argument is a whole number read as a switch (anything but 0 is on).
class WorldSwitchStep : public StoryStep {
public:
    void deserialize(StoryReader& reader) override;

    bool on = false;
};

// ---- the game mode and the player ----

// Holds the simulation of the board and its entities; the script goes on.
class World_Pause : public StoryStep {
public:
    STORY_COMMAND("world", "pause")
    void start() override;
};

// Lets the simulation run again (the paused flag is not counted).
class World_Resume : public StoryStep {
public:
    STORY_COMMAND("world", "resume")
    void start() override;
};

// The first entity that can be controlled is given a long touch, so the player takes it over.
class World_ControlEntity : public StoryStep {
public:
    STORY_COMMAND("world", "controlEntity")
    void start() override;
};

// ---- particles and cells ----

// One particle of the element in each listed cell that is empty and inside the board.
class World_SetParticles : public WorldNamedCellsStep {
public:
    STORY_COMMAND("world", "setParticles", StoryArgumentType::String, StoryArgumentType::CellList)
    void start() override;
};

// The cells are read in pairs of opposite corners (an odd last cell is ignored); each
// rectangle is filled from its first corner's row and column towards the second, clipped to
// the board first. Occupied cells keep their particles.
class World_SetParticleRects : public WorldNamedCellsStep {
public:
    STORY_COMMAND("world", "setParticleRects", StoryArgumentType::String, StoryArgumentType::CellList)
    void start() override;
};

// Recolours the particle of each listed cell inside the board; an empty cell gets a "Color"
// particle first. The colour is "r,g,b,a" (each part's low 8 bits); a text without four
// numeric parts refuses the script when it loads.
class World_SetParticleColors : public StoryStep {
public:
    STORY_COMMAND("world", "setParticleColors", StoryArgumentType::String, StoryArgumentType::CellList)
    void deserialize(StoryReader& reader) override;
    void start() override;

    uint8_t colour[4] = {0, 0, 0, 0};
    std::vector<StoryCell> cells;
};

// Removes the particle of each listed cell.
class World_ClearParticles : public WorldCellsStep {
public:
    STORY_COMMAND("world", "clearParticles", StoryArgumentType::CellList)
    void start() override;
};

// The particle of each listed cell inside the board blows up with the radius (in cells);
// empty cells do nothing.
class World_Explode : public StoryStep {
public:
    STORY_COMMAND("world", "explode", StoryArgumentType::CellList, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;

    // The largest radius used; a larger one reaches past every board anyway.
    static constexpr float MAX_RADIUS = 4096.0f;

    std::vector<StoryCell> cells;
    float radius = 0.0f;
};

// Puts a pulse head on each listed cell that holds a bare conductor of the electricity field.
class World_Power : public WorldCellsStep {
public:
    STORY_COMMAND("world", "power", StoryArgumentType::CellList)
    void start() override;
};

// ---- entities and templates ----

// One entity of the type at each listed cell, half a cell further up and right for types whose
// template's "properties" say "onEdge". Each new entity is told "BoardReady" ("Created").
class World_AddEntities : public WorldNamedCellsStep {
public:
    STORY_COMMAND("world", "addEntities", StoryArgumentType::String, StoryArgumentType::CellList)
    void start() override;
};

// As addEntities, x counted from the right edge of the board (no half cell).
class World_AddEntitiesFromRight : public WorldNamedCellsStep {
public:
    STORY_COMMAND("world", "addEntitiesFromRight", StoryArgumentType::String, StoryArgumentType::CellList)
    void start() override;
};

// As addEntities, y counted down from the top edge of the board (no half cell).
class World_AddEntitiesFromTop : public WorldNamedCellsStep {
public:
    STORY_COMMAND("world", "addEntitiesFromTop", StoryArgumentType::String, StoryArgumentType::CellList)
    void start() override;
};

// Removes the entities of the type whose boxes hold a listed cell's lower-left corner.
class World_ClearEntities : public WorldNamedCellsStep {
public:
    STORY_COMMAND("world", "clearEntities", StoryArgumentType::String, StoryArgumentType::CellList)
    void start() override;
};

// Removes every live entity of the type.
class World_ClearAllEntities : public StoryStep {
public:
    STORY_COMMAND("world", "clearAllEntities", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    StringHash type{""};
};

// Stamps the world template with its lower-left corner at each listed cell; occupied cells
// keep their particles. An unknown template stamps nothing.
class World_AddTemplates : public StoryStep {
public:
    STORY_COMMAND("world", "addTemplates", StoryArgumentType::String, StoryArgumentType::CellList)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string templateName;
    std::vector<StoryCell> cells;
};

// ---- campaign themes ----

// Charges (red) or discharges (black) the beam of every laser emitter.
class World_ToggleLasers : public WorldSwitchStep {
public:
    STORY_COMMAND("world", "toggleLasers", StoryArgumentType::Int)
    void start() override;
};

// Locks or unlocks the player's taps and long touches on every laser emitter.
class World_LockLasersInput : public WorldSwitchStep {
public:
    STORY_COMMAND("world", "lockLasersInput", StoryArgumentType::Int)
    void start() override;
};

// Every worker start begins to let its workers out.
class World_StartHumanSpawns : public StoryStep {
public:
    STORY_COMMAND("world", "startHumanSpawns")
    void start() override;
};

// Collects the survivor types the rescue goals look for and that are on the board, has the
// level's "SurvivorManager" count them (every one must arrive) and shows its counter.
class World_SetupRescueSurvivorsConditions : public StoryStep {
public:
    STORY_COMMAND("world", "setupRescueSurvivorsConditions")
    void start() override;
};

// Registers the "world" command family.
void registerWorldCommands();
