#pragma once

#include <cstdint>
#include <string>

#include "foundation/Vector2.h"

namespace cocos2d {
struct Color4B;
}
namespace qz::tools {
class Sound;
}
class Entity;
class EntityManager;
class GameBoardTool;
class StringHash;

// What the entity tools share about the entity they hold while it is being placed: where a
// board point puts it, its tint, the banner that explains a broken limit, the placement
// checks and the commit that places it for good.
class EntityPlacement {
public:
    // The message ids of the banner.
    static constexpr const char* CONTROLLABLE_LIMIT_ID = "ControllableLimit";
    static constexpr const char* ENTITY_LIMIT_ID = "TooMany";
    // How long a limit message stays, in seconds.
    static constexpr float BANNER_SECONDS = 2.0f;

    // Moves the entity's box for the board point: with the current tool's snap k the box
    // sits centred in the k-cell square holding the point, else centred on the point; the
    // current tool's placing offset is added (twice without a snap). `onEdge` shifts the
    // point by half a cell first.
    static void moveTo(Entity& entity, const GameBoardTool& tool, const qz::tools::Vector2<float>& point);
    // Every "Render" component of the entity takes the colour.
    static void tint(Entity& entity, uint8_t r, uint8_t g, uint8_t b);
    // The localised text of the key in the running gameplay scene's banner, with the id.
    static void showLimit(const std::string& key, const std::string& id);
    // The silent checks over the cells x0..x1, y0..y1: on the board; empty, fluid or gas cells
    // unless the entity may stand over particles or the current tool does not check places;
    // no other entity in its box (when its type asks for that), else no entity of its own
    // type overlapping it.
    static bool checkPlace(Entity& entity, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // The entity is a controllable one the player can take control of now.
    static bool canBeControlled(Entity& entity);
    // Places the held entity for good when `valid`, else removes it; it is let go either way.
    // Placing re-files it by its box centre, makes it white, plays one of its template's
    // "on_create" sounds on `sound`, posts "created_<type>", enables it and tells it
    // "BoardReady" with its board.
    static void commit(Entity*& held, bool valid, qz::tools::Sound* sound);
    // Removes the held entity (nothing placed) and lets it go.
    static void drop(Entity*& held);
};

// The entity an entity tool holds until it is placed for good or removed. It belongs to the
// entity manager of the board it was made on; once that board is no longer the current mode's
// (swapped or replaced without a cancel) the tool lets it go.
class PendingEntity {
public:
    // The held entity, or null.
    Entity* get() const;
    // A new entity of the type at the point (shifted by half a cell with `onEdge`), moved by
    // the placement formula and disabled; it becomes the held one. Null (nothing held) when
    // none can be made.
    Entity* create(const GameBoardTool& tool, const StringHash& type, const qz::tools::Vector2<float>& point);
    // Removes the held entity.
    void drop();
    // EntityPlacement::commit of the held entity.
    void commit(bool valid, qz::tools::Sound* sound);
    // White when it passes its checks, red when not.
    void tint(bool valid);

private:
    Entity* entity = nullptr;
    EntityManager* manager = nullptr;
};
