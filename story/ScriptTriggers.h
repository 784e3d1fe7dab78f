#pragma once
// The "trigger" command family: commands that hold their block until something has happened in
// the game, then let it go on. registerTriggerCommands() registers every one of them.
//
// Two kinds:
// - event triggers park on one or more game-event names when they start; the story manager's
//   release pass (the start of the story update after the event was posted) advances their
//   block. A reset takes them off every wait list.
// - polling triggers test their condition on every tick and advance their block themselves.
//   Those that look at the board keep waiting while the current game mode has none.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/StringHash.h"
#include "story/StoryStep.h"

// ---- level state ----

// The level flag is set.
class Trigger_FlagEnabled : public StoryStep {
public:
    STORY_COMMAND("trigger", "flagEnabled", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::string flag;
};

// The level flag is not set (a flag never set counts as not set).
class Trigger_FlagDisabled : public StoryStep {
public:
    STORY_COMMAND("trigger", "flagDisabled", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::string flag;
};

// The board's day clock shows exactly that hour.
class Trigger_Time : public StoryStep {
public:
    STORY_COMMAND("trigger", "time", StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    int32_t hour = 0;
};

// ---- selection and creation events ----
// Each parks on prefix + name for every name it holds (a name given twice parks once).

class Trigger_ToolSelected : public StoryStep {
public:
    STORY_COMMAND("trigger", "toolSelected", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::string tool;
};

class Trigger_ElementSelected : public StoryStep {
public:
    STORY_COMMAND("trigger", "elementSelected", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::string element;
};

class Trigger_FeatureSelected : public StoryStep {
public:
    STORY_COMMAND("trigger", "featureSelected", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::string feature;
};

class Trigger_ElementSelectedAnyOf : public StoryStep {
public:
    STORY_COMMAND("trigger", "elementSelectedAnyOf", StoryArgumentType::StringList)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::vector<std::string> elements;
};

// Colours are listed as the palette posts them: "r,g,b,a" in decimal, no spaces.
class Trigger_ColorSelected : public StoryStep {
public:
    STORY_COMMAND("trigger", "colorSelected", StoryArgumentType::StringList)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::vector<std::string> colors;
};

class Trigger_ElementsTabSelected : public StoryStep {
public:
    STORY_COMMAND("trigger", "elementTabsSelected", StoryArgumentType::StringList)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::vector<std::string> tabs;
};

// "selected_brush" followed by the size in decimal.
class Trigger_SizeSelected : public StoryStep {
public:
    STORY_COMMAND("trigger", "sizeSelected", StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    int32_t size = 0;
};

class Trigger_ToolUsed : public StoryStep {
public:
    STORY_COMMAND("trigger", "toolUsed", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::string tool;
};

class Trigger_Created : public StoryStep {
public:
    STORY_COMMAND("trigger", "created", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::string name;
};

class Trigger_CreatedAnyOf : public StoryStep {
public:
    STORY_COMMAND("trigger", "createdAnyOf", StoryArgumentType::StringList)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::vector<std::string> names;
};

// Any game event, by its exact name.
class Trigger_Special : public StoryStep {
public:
    STORY_COMMAND("trigger", "special", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void reset() override;

    std::string event;
};

// ---- camera ----

// A pan or zoom animation is running (it does not wait for its end).
class Trigger_CameraWait : public StoryStep {
public:
    STORY_COMMAND("trigger", "cameraWait")
    void tick(float dt) override;
};

// The camera moved since the start by at least the threshold on both axes (signed). The
// threshold is read as a board point and kept in camera space, with the board centre of the
// camera at the time the script is read.
class Trigger_Panned : public StoryStep {
public:
    STORY_COMMAND("trigger", "panned", StoryArgumentType::Point)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void tick(float dt) override;

    float startX = 0.0f;
    float startY = 0.0f;
    float thresholdX = 0.0f;
    float thresholdY = 0.0f;
};

// The camera centre lies within the radius (in cells) of the board point.
class Trigger_PannedTo : public StoryStep {
public:
    STORY_COMMAND("trigger", "pannedTo", StoryArgumentType::Point, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
};

// The zoom differs from the zoom at the time the script was read.
class Trigger_Zoomed : public StoryStep {
public:
    STORY_COMMAND("trigger", "zoomed")
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    float referenceZoom = 0.0f;
};

// At most width cells fit across the view.
class Trigger_ZoomedIn : public StoryStep {
public:
    STORY_COMMAND("trigger", "zoomedIn", StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    float width = 0.0f;
};

// At least width cells fit across the view.
class Trigger_ZoomedOut : public StoryStep {
public:
    STORY_COMMAND("trigger", "zoomedOut", StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    float width = 0.0f;
};

// ---- cell occupancy and power ----
// Listed cells are tested one entry at a time (a cell listed twice counts twice). A cell
// beyond the board holds the "Outside" particle, so it is occupied and never powered.

class Trigger_CellsEmpty : public StoryStep {
public:
    STORY_COMMAND("trigger", "cellsEmpty", StoryArgumentType::CellList)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
};

class Trigger_CellsOccupied : public StoryStep {
public:
    STORY_COMMAND("trigger", "cellsOccupied", StoryArgumentType::CellList)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
};

// One powered cell is enough: the cell or an edge neighbour holds an electron head.
class Trigger_CellsPowered : public StoryStep {
public:
    STORY_COMMAND("trigger", "cellsPowered", StoryArgumentType::CellList)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
};

class Trigger_CellsNotPowered : public StoryStep {
public:
    STORY_COMMAND("trigger", "cellsNotPowered", StoryArgumentType::CellList)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
};

class Trigger_SomeCellsEmpty : public StoryStep {
public:
    STORY_COMMAND("trigger", "someCellsEmpty", StoryArgumentType::CellList, StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    int32_t minCount = 0;
};

class Trigger_SomeCellsOccupied : public StoryStep {
public:
    STORY_COMMAND("trigger", "someCellsOccupied", StoryArgumentType::CellList, StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    int32_t minCount = 0;
};

class Trigger_SomeCellsPowered : public StoryStep {
public:
    STORY_COMMAND("trigger", "someCellsPowered", StoryArgumentType::CellList, StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    int32_t minCount = 0;
};

// Every listed cell holds a "Multi" particle that has picked up the named element.
class Trigger_MultisCloning : public StoryStep {
public:
    STORY_COMMAND("trigger", "multisCloning", StoryArgumentType::CellList, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    std::string element;
};

// ---- cell types and colours ----
// The mode argument "AND" (exactly) asks per cell: each cell holds any listed value. Any other
// text asks per value: all cells hold one and the same listed value (or, for the "some"
// commands, every listed value is found in at least minCount cells). A colour is a "Color"
// particle's four bytes; colour texts are "r,g,b,a" and a text without four numbers refuses the
// script when it is read.

class Trigger_CellsOccupiedWithType : public StoryStep {
public:
    STORY_COMMAND("trigger", "cellsOccupiedWithType", StoryArgumentType::CellList, StoryArgumentType::StringList,
                  StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    std::vector<StringHash> types;
    bool perCell = false;
};

class Trigger_CellsNotOccupiedWithType : public StoryStep {
public:
    STORY_COMMAND("trigger", "cellsNotOccupiedWithType", StoryArgumentType::CellList, StoryArgumentType::StringList)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    std::vector<StringHash> types;
};

class Trigger_SomeCellsOccupiedWithType : public StoryStep {
public:
    STORY_COMMAND("trigger", "someCellsOccupiedWithType", StoryArgumentType::CellList, StoryArgumentType::Int,
                  StoryArgumentType::StringList, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    std::vector<StringHash> types;
    bool perCell = false;
    int32_t minCount = 0;
};

// A colour of a "Color" particle, red, green, blue, alpha.
struct TriggerColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    friend bool operator==(const TriggerColor& x, const TriggerColor& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};

class Trigger_CellsOccupiedWithColor : public StoryStep {
public:
    STORY_COMMAND("trigger", "cellsOccupiedWithColor", StoryArgumentType::CellList, StoryArgumentType::StringList,
                  StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    std::vector<TriggerColor> colors;
    bool perCell = false;
};

class Trigger_CellsNotOccupiedWithColor : public StoryStep {
public:
    STORY_COMMAND("trigger", "cellsNotOccupiedWithColor", StoryArgumentType::CellList, StoryArgumentType::StringList)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    std::vector<TriggerColor> colors;
};

class Trigger_SomeCellsOccupiedWithColor : public StoryStep {
public:
    STORY_COMMAND("trigger", "someCellsOccupiedWithColor", StoryArgumentType::CellList, StoryArgumentType::Int,
                  StoryArgumentType::StringList, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    std::vector<TriggerColor> colors;
    bool perCell = false;
    int32_t minCount = 0;
};

class Trigger_SomeCellsNotOccupiedWithColor : public StoryStep {
public:
    STORY_COMMAND("trigger", "someCellsNotOccupiedWithColor", StoryArgumentType::CellList, StoryArgumentType::Int,
                  StoryArgumentType::StringList)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<StoryCell> cells;
    std::vector<TriggerColor> colors;
    int32_t minCount = 0;
};

// ---- entity counts ----

// How a count is compared with its target: -1 "LESS", 0 "EQUAL", 1 "MORE". Any other word
// compares as "EQUAL".
enum class CountComparison : int32_t { Less = -1, Equal = 0, More = 1 };

// The distinct entities of the type whose box covers one of the area points.
class Trigger_EntityCountInArea : public StoryStep {
public:
    STORY_COMMAND("trigger", "entityCountInArea", StoryArgumentType::CellList, StoryArgumentType::String,
                  StoryArgumentType::Int, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<std::pair<float, float>> area;
    std::string type;
    int32_t target = 0;
    CountComparison comparison = CountComparison::Equal;
};

class Trigger_EntitiesCountInArea : public StoryStep {
public:
    STORY_COMMAND("trigger", "entitiesCountInArea", StoryArgumentType::CellList, StoryArgumentType::StringList,
                  StoryArgumentType::Int, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::vector<std::pair<float, float>> area;
    std::vector<std::string> types;
    int32_t target = 0;
    CountComparison comparison = CountComparison::Equal;
};

// Counts "Lemming" entities; the jobs are kept with the command but do not filter the count.
class Trigger_ClonesWithJobInArea : public StoryStep {
public:
    STORY_COMMAND("trigger", "clonesWithJobInArea", StoryArgumentType::CellList, StoryArgumentType::StringList,
                  StoryArgumentType::Int, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    StringHash cloneType;
    std::vector<std::pair<float, float>> area;
    std::vector<StringHash> jobs;
    int32_t target = 0;
    CountComparison comparison = CountComparison::Equal;
};

// No entity of the type is filed anywhere in the board's spatial hash (entities queued for
// creation do not count).
class Trigger_EntityAbsent : public StoryStep {
public:
    STORY_COMMAND("trigger", "entityAbsent", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::string type;
};
