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
    // Once per game tick.
    virtual void update(float dt);
    // A pointer event in screen pixels; true when the tool consumed it.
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
    void setElement(const StringHash& name);
    void setSaveForUndo(bool value) { saveForUndo = value; }

    int32_t getKind() const { return kind; }
    const StringHash& getElement() const { return element; }
    bool isEraseMode() const { return eraseMode; }
    uint32_t getBrushSize() const { return brushSize; }
    void setBrushSize(uint32_t size) { brushSize = size; }
    // A stroke is in progress.
    bool isStrokeActive() const { return strokeActive; }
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
    std::list<qz::tools::Vector2<float>> touchPoints;
    uint32_t brushSize = 2;
    StringHash element{"Mud"};
    qz::tools::Vector2<float> position;
    bool eraseMode = false;
    std::function<void(const qz::tools::Vector2<float>&)> strokeCallback;
    bool strokeActive = false;
    float repeatTimer = 0.0f;
    int32_t kind = None;
    bool interpolate = true;
    bool saveForUndo = true;
};

// The makers of the tools by kind name ("Brush" ... "EntityPath"); filled by the tools' own
// registration function.
class BoardToolRegistry : public Registry<GameBoardTool*()> {
public:
    static BoardToolRegistry& getInstance();

private:
    BoardToolRegistry() : Registry("GameBoardTool") {}
};
