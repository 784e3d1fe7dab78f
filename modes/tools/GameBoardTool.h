#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "foundation/Registry.h"
#include "foundation/StringHash.h"
#include "foundation/input/TouchNotifier.h"
#include "foundation/Vector2.h"

// Base of the board tools with which the player changes a world: brush, line, bucket,
// replace, pickaxe, entity placing, template placing and entity path. The current game mode
// owns one tool at a time, hands it the pointer as touch events and steps it every game tick.
// A tool keeps the selected element (an entity type for the entity tools, a template name for
// the template tool), the brush size, the erase mode, and names itself for the tool locks.
class GameBoardTool {
public:
    enum ToolType : int32_t {
        Brush = 0,
        Line = 1,
        Bucket = 2,
        Replace = 3,
        Pickaxe = 4,
        EntityPlacing = 5,
        Template = 6,
        EntityPath = 7,
        // A tool name nobody knows (getKindFromName).
        Unknown = 8,
        // A bare base object, no concrete tool.
        None = 9,
    };

    // The event posted when a tool's erase mode changes.
    static constexpr const char* ERASE_MODE_EVENT = "eraseModeUpdate";
    // The input lock that gates all drawing, also the base's own name.
    static constexpr const char* DRAW_INPUT = "Draw_Input";
    // How far outside the board (in cells) a pointer may stray before the stroke ends.
    static constexpr float BOARD_MARGIN = 5.0f;

    using StrokeCallback = std::function<void(const qz::tools::Vector2<float>&)>;

    GameBoardTool();
    virtual ~GameBoardTool() = default;
    GameBoardTool(const GameBoardTool&) = delete;
    GameBoardTool& operator=(const GameBoardTool&) = delete;

    // A new tool of that kind, or null for a kind with no tool.
    static GameBoardTool* create(int32_t kind);
    // The kind whose name is exactly that text (case-sensitive), else Unknown.
    static int32_t getKindFromName(const std::string& name);
    // The name of a kind ("Brush" ... "EntityPath"), also its lock name; "Draw_Input" for any
    // other value.
    static const std::string& getKindName(int32_t kind);
    // The icon picture of a kind, relative to "GameResources/Graphics/Common/"; empty for any
    // other value.
    static const std::string& getKindIconFile(int32_t kind);

    // --- slots -------------------------------------------------------------------------------
    // Once per game tick: while a stroke is held, applies the queued points and the pointer
    // whenever the repeat timer runs out.
    virtual void update(float dt);
    // A pointer event in screen pixels (1 began, 2 moved, 3 ended, 4 cancelled, 5 scroll); true
    // when the tool consumed it. Turns the pointer into strokes: a began event inside the view
    // starts one (with an undo point first), moves queue board points, an ended event, a point
    // outside the view or under the top bar, or one more than five cells off the board ends it
    // after applying what was queued.
    virtual bool onTouchEvent(TouchEvent event);
    virtual std::string getIconFile() const = 0;
    // The lock name: "Draw_Input" for the base, the kind's name for a tool.
    virtual const std::string& getName() const;
    // Drops what the tool has begun (an entity being placed, for instance).
    virtual void cancel() {}
    virtual void applyAt(const qz::tools::Vector2<float>& point) = 0;
    virtual void eraseAt(const qz::tools::Vector2<float>& point) = 0;
    virtual void beginStroke() {}
    virtual void endStroke() {}

    // --- state -------------------------------------------------------------------------------
    // Switches between painting and erasing; a change posts "eraseModeUpdate".
    void setEraseMode(bool erase);
    // Selects the element (entity type, template name) and shows its icon in the running
    // scene's top bar ("top/TopBar/Element/Icon") when there is one.
    void setElement(const StringHash& name);
    void setSaveForUndo(bool value) { saveForUndo = value; }
    bool isSaveForUndo() const { return saveForUndo; }
    // Ends a stroke in progress without applying its queued points.
    void cancelStroke();

    int32_t getKind() const { return kind; }
    const StringHash& getElement() const { return element; }
    bool isEraseMode() const { return eraseMode; }
    uint32_t getBrushSize() const { return brushSize; }
    void setBrushSize(uint32_t size) { brushSize = size; }
    // A stroke is in progress.
    bool isStrokeActive() const { return strokeActive; }
    // The pointer's last board point, clamped to the board.
    const qz::tools::Vector2<float>& getPosition() const { return position; }
    bool isInterpolating() const { return interpolate; }
    // The entity-placing tool: an entity is being placed under the pointer.
    virtual bool hasPendingEntity() const { return false; }
    // The template tool: the element of its template's first layer (empty for none).
    virtual std::string getFirstLayerType() const { return {}; }

    float spawnRate = 0.0f;
    bool drawOnce = false;
    bool onEdge = false;
    int32_t snap = 0;
    qz::tools::Vector2<float> placingOffset;
    bool validatePlace = true;

protected:
    // Hands the queued points to the stroke callback, walking the cells between successive
    // points when the tool interpolates or erases; the queue is empty afterwards.
    void flushTouchPoints();
    // Calls `callback` for every cell of the line from a to b, both ends included (Bresenham).
    // An even brush size walks from the cells under a and b shifted by half a cell.
    void walkSegment(const qz::tools::Vector2<float>& a, const qz::tools::Vector2<float>& b,
                     const StrokeCallback& callback) const;
    // The game event "created_" followed by the element's name (made again when the element
    // changes).
    const StringHash& getCreatedEvent();

    std::list<qz::tools::Vector2<float>> touchPoints;
    uint32_t brushSize = 2;
    StringHash element{"Mud"};
    qz::tools::Vector2<float> position;
    bool eraseMode = false;
    StrokeCallback strokeCallback;
    bool strokeActive = false;
    float repeatTimer = 0.0f;
    int32_t kind = None;
    bool interpolate = true;
    bool saveForUndo = true;

private:
    StringHash createdEvent;
    StringHash createdEventElement;
};

// The makers of the tools by kind name ("Brush" ... "EntityPath"); filled by the tools' own
// registration function.
class BoardToolRegistry : public Registry<GameBoardTool*()> {
public:
    static BoardToolRegistry& getInstance();

private:
    BoardToolRegistry() : Registry("GameBoardTool") {}
};

// Registers the game's board tools under their kind names (those not registered yet); called
// by the composition root.
void registerBoardTools();
