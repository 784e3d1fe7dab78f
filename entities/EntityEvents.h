#pragma once

#include <cstdint>
#include <string>

#include "entities/CategoryMask.h"
#include "foundation/StringHash.h"

class Entity;
class GameBoard;
class Particle;

// Names of the per-entity events, built once at start-up.
namespace entity_events {
extern const StringHash Activated;
extern const StringHash AnimationEnded;
extern const StringHash BeginDie;
extern const StringHash BigPelletGrabbed;
extern const StringHash PacStealthGrabbed;
extern const StringHash TimeFreezeGrabbed;
extern const StringHash BoardReady;
extern const StringHash Burning;
extern const StringHash ChangeGhostState;
extern const StringHash Collision;
extern const StringHash ContolledByOtherEntity;
extern const StringHash ControlUpdate;
extern const StringHash ControlWithNoSave;
extern const StringHash CoveredChange;
extern const StringHash FlippedX;
extern const StringHash Global;
extern const StringHash GrabbedBy;
extern const StringHash Hurt;
extern const StringHash LasersCleared;
extern const StringHash LongTouch;
extern const StringHash MovedExt;
extern const StringHash OutOfAmmo;
extern const StringHash PixelRemoved;
extern const StringHash PostMove;
extern const StringHash PreMove;
extern const StringHash PostStep;
extern const StringHash Press;
extern const StringHash ReleaseResources;
extern const StringHash RemoveRequest;
extern const StringHash Removed;
extern const StringHash EventRestoreState;
extern const StringHash Sensed;
extern const StringHash SensedParticles;
extern const StringHash StopControl;
extern const StringHash Stun;
extern const StringHash SwapedOut;
extern const StringHash Swipe;
extern const StringHash Tap;
extern const StringHash exitVehicle;
} // namespace entity_events

// Why an entity left the board; carried by "Removed".
namespace removal_causes {
extern const StringHash arbitrary;
extern const StringHash covered;
extern const StringHash died;
extern const StringHash erased;
extern const StringHash finished;
extern const StringHash gotInside;
extern const StringHash grabbed;
extern const StringHash notPlaced;
extern const StringHash rescued;
extern const StringHash sensedParticle;
} // namespace removal_causes

// Reasons carried by "BoardReady".
namespace board_ready_reasons {
extern const StringHash Created;
extern const StringHash Copied;
} // namespace board_ready_reasons

// Phases carried by "Press".
namespace press_phases {
extern const StringHash Start;
extern const StringHash Pressing;
extern const StringHash End;
} // namespace press_phases

// One entity event: its name first, the event's own fields in the derived records.
// Records live only for the dispatch call; senders may reuse one record for every send.
struct EntityEvent {
    StringHash name;
    explicit EntityEvent(const StringHash& eventName) : name(eventName) {}
    virtual ~EntityEvent() = default;
    bool is(const StringHash& other) const { return name == other; }
};

// Harm done to an entity: amount, damage type ("Physical", "Explosive", "Heat", ...), source.
struct DamageInfo {
    float amount = 0.0f;
    StringHash type{""};
    Entity* source = nullptr;
};

struct EventActivated : EntityEvent {
    Entity* activator = nullptr;
    EventActivated() : EntityEvent(entity_events::Activated) {}
};

struct EventBeginDie : EntityEvent {
    Entity* dying = nullptr;
    DamageInfo damage;
    EventBeginDie() : EntityEvent(entity_events::BeginDie) {}
};

struct EventHurt : EntityEvent {
    float damage = 0.0f;
    Entity* source = nullptr;
    EventHurt() : EntityEvent(entity_events::Hurt) {}
};

struct EventBoardReady : EntityEvent {
    GameBoard* board = nullptr;
    const StringHash* reason = nullptr;
    EventBoardReady(GameBoard* b, const StringHash* r) : EntityEvent(entity_events::BoardReady), board(b), reason(r) {}
};

struct EventCollision : EntityEvent {
    enum Side : int32_t { None = 0, Left = 1, Right = 2, Top = 4, Bottom = 8 };

    Particle* particle = nullptr;
    Entity* other = nullptr;
    float edge = -1.0f;
    int32_t extra = 0;
    int32_t side = None;
    CategoryMask otherCategories;

    EventCollision() : EntityEvent(entity_events::Collision) {}

    // direction -1 asks about the left side, anything else about the right side.
    bool isBlocked(int direction) const { return direction == -1 ? (side & Left) != 0 : (side & Right) != 0; }
    bool blocksDirection(int dx, int dy) const
    {
        return (dx > 0 && side == Right) || (dx < 0 && side == Left) || (dy > 0 && side == Top) ||
               (dy < 0 && side == Bottom);
    }
    bool isHorizontal() const { return side == Left || side == Right; }
    static bool hasParticle(const EventCollision& record) { return record.particle != nullptr; }
    // The side as the other party sees it (left <-> right, top <-> bottom).
    static int32_t oppositeSide(int32_t s);
};

struct EventControlledByOtherEntity : EntityEvent {
    bool state = false;
    void* controller = nullptr;
    EventControlledByOtherEntity(bool taken, void* by)
        : EntityEvent(entity_events::ContolledByOtherEntity), state(taken), controller(by)
    {
    }
};

struct EventGrabbedBy : EntityEvent {
    Entity* grabber = nullptr;
    explicit EventGrabbedBy(Entity* by) : EntityEvent(entity_events::GrabbedBy), grabber(by) {}
};

struct EventGlobal : EntityEvent {
    std::string eventName;
    EventGlobal() : EntityEvent(entity_events::Global) {}
};

struct EventMovedExt : EntityEvent {
    Entity* source = nullptr;
    EventMovedExt() : EntityEvent(entity_events::MovedExt) {}
};

struct EventPress : EntityEvent {
    const StringHash* phase = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    EventPress() : EntityEvent(entity_events::Press) {}
};

// A swipe that started on the entity: start and end in board points.
struct EventSwipe : EntityEvent {
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    EventSwipe() : EntityEvent(entity_events::Swipe) {}
};

struct EventRemoveRequest : EntityEvent {
    int32_t column = 0;
    int32_t row = 0;
    EventRemoveRequest() : EntityEvent(entity_events::RemoveRequest) {}
};

struct EventRemoved : EntityEvent {
    Entity* entity = nullptr;
    StringHash cause;
    EventRemoved(Entity* e, const StringHash& why) : EntityEvent(entity_events::Removed), entity(e), cause(why) {}
};

// Anything that listens to entity events (components, references, effects).
class EntityEventListener {
public:
    virtual ~EntityEventListener() = default;
    virtual void onEntityEvent(const EntityEvent& /*event*/) {}
};
