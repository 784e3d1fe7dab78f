#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UILayout.h"

// A scrolling grid for long lists: a fixed pool of cell nodes, used as a ring. As the content
// scrolls, cells that left the view on one side are moved to the other end and refilled with
// the next items, so any number of items costs only the pool. The owning screen supplies the
// cells and the items through callbacks. One axis scrolls; the content follows the finger,
// keeps moving after a flick with a constant deceleration, and stops hard at the first and the
// last item.
//
// Owners set `poolLines`, `rows` (horizontal) or `columns` (vertical) and the spacings, then
// call setupLayout() (setCellFactory() calls it too). Child operations reach the inner
// container that holds the cells.
class KRVScrollView : public cocos2d::ui::Layout {
public:
    // What onEdge reports: a vertical scroll hit the first or the last row.
    enum EventType { Start = 0, End = 1 };

    using EdgeCallback = std::function<void(KRVScrollView*, EventType)>;
    using CellFactory = std::function<cocos2d::Node*()>;
    using CellCallback = std::function<void(cocos2d::Node*, int32_t)>;
    using ItemQuery = std::function<bool(int32_t)>;

    static constexpr int32_t VERTICAL = 1;
    static constexpr int32_t HORIZONTAL = 2;
    // Flicks shorter than this keep no inertia (seconds).
    static constexpr float MIN_FLICK_TIME = 0.016f;
    static constexpr float MAX_SPEED = 1000.0f;

    // One cell of the pool and the item it shows.
    struct CellRecord {
        int32_t item = 0;
        // The item the cell was last filled with (what releaseCell is told).
        int32_t filledItem = 0;
        cocos2d::Node* cell = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        bool bound = false;
    };

    static KRVScrollView* create(EdgeCallback onEdge);

    KRVScrollView();
    ~KRVScrollView() override;

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void setTouchEnabled(bool enabled) override;

    // Stores the cell factory, makes the template cell (its size is the cell size), then lays
    // the pool out.
    void setCellFactory(CellFactory factory);
    void setCallbacks(CellCallback fill, ItemQuery has, CellCallback resetCell, CellCallback release);
    // Sizes the inner container and builds the pool for the current lines, rows or columns.
    void setupLayout();
    // Back to the first item; the next frame binds the cells whose items exist.
    void reset();
    // Fills every bound cell again.
    void refreshAll();
    // Fills the cell showing `item` again, if one does.
    void refreshItem(int32_t item);
    // Releases the cell showing `item`, then fills it again.
    void reloadItem(int32_t item);

    virtual void setDirection(int32_t value);
    virtual void scrollBy(float dx, float dy);
    virtual void startDrag();
    virtual void moveBy(cocos2d::Touch* touch);
    virtual void endDrag(cocos2d::Touch* touch);

    // Child operations go to the inner container.
    void addChild(cocos2d::Node* child) override;
    void addChild(cocos2d::Node* child, int localZOrder) override;
    void addChild(cocos2d::Node* child, int localZOrder, int tag) override;
    void addChild(cocos2d::Node* child, int localZOrder, const std::string& name) override;
    cocos2d::Node* getChildByTag(int tag) const override;
    cocos2d::Node* getChildByName(const std::string& name) const override;
    std::vector<cocos2d::Node*>& getChildren() override;
    const std::vector<cocos2d::Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    void removeChild(cocos2d::Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void interceptTouchEvent(TouchEventType event, cocos2d::ui::Widget* sender, cocos2d::Touch* touch) override;

    cocos2d::ui::Layout* getInnerContainer() const { return innerContainer; }
    cocos2d::Size getCellSize() const;
    const std::vector<CellRecord>& getCells() const { return cells; }
    // The records from the first to the last item shown (ring order resolved).
    std::vector<const CellRecord*> cellsInItemOrder() const;
    const cocos2d::Vec2& getOffset() const { return offset; }
    float getSpeed() const { return speed; }
    const cocos2d::Vec2& getMoveDirection() const { return moveDirection; }
    bool isDragging() const { return dragging; }
    int32_t getDirection() const { return direction; }
    int32_t getPoolSize() const { return poolSize; }
    const cocos2d::Vec2& getVisibleCells() const { return visibleCells; }

    int32_t poolLines = 2;
    int32_t rows = 0;
    int32_t columns = 0;
    float spacingX = 0.0f;
    float spacingY = 0.0f;
    // How far (inches) a touch that began on a cell's widget must travel to scroll.
    float touchThreshold = 0.04375f;
    float deceleration = 500.0f;
    bool inertia = true;

private:
    void positionCell(CellRecord& record);
    void positionAll();
    void clamp();
    void recycle();
    void stopInertia();
    void releasePool();
    // Fills a record's cell with its item and shows it.
    void bind(CellRecord& record);
    // Every widget below `node` (not the node itself) takes the setting and stops swallowing.
    void applyTouchSetting(cocos2d::Node* node, bool enabled);
    int32_t next(int32_t ring) const { return (ring + 1) % poolSize; }
    int32_t previous(int32_t ring) const { return (ring + poolSize - 1) % poolSize; }
    bool itemExists(int32_t item) const { return item >= 0 && hasItem && hasItem(item); }
    cocos2d::Vec2 viewPoint(const cocos2d::Vec2& world) const { return convertToNodeSpace(world); }

    cocos2d::ui::Layout* innerContainer = nullptr;
    int32_t direction = VERTICAL;
    cocos2d::Node* cellTemplate = nullptr;
    CellFactory createCell;
    CellCallback fillCell;
    CellCallback resetCell;
    CellCallback releaseCell;
    ItemQuery hasItem;
    std::vector<CellRecord> cells;
    int32_t head = 0;
    int32_t tail = 0;
    cocos2d::Vec2 visibleCells;
    int32_t poolSize = 0;
    float dragTime = 0.0f;
    float speed = 0.0f;
    float recycleMargin = 200.0f;
    bool childGrab = false;
    bool dragging = false;
    cocos2d::Vec2 moveDirection;
    cocos2d::Vec2 offset;
    cocos2d::Vec2 childTouchBegan;
    cocos2d::Vec2 childTouchMoved;
    cocos2d::Vec2 childTouchEnded;
    const cocos2d::Touch* lastMovedTouch = nullptr;
    EdgeCallback onEdge;
};
