#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "world/PointSprite.h"

class GameBoard;

// The point sprites of one board: sprites grouped by material (in name order, one draw per
// group) and the emitters that keep sprites of their own. The board makes it with itself,
// steps it in every board step and deletes it with itself.
//
// Sprites come from one pool shared by every manager: 1000 at the first manager, 500 more each
// time it runs dry (logged), never freed during the run. Retired sprites go back to the pool;
// the groups keep the order of the sprites that remain. Main thread only.
class PointSpriteManager {
public:
    static constexpr size_t INITIAL_POOL = 1000;
    static constexpr size_t POOL_GROWTH = 500;

    explicit PointSpriteManager(GameBoard* owner = nullptr);
    // Gives every sprite of the groups and of the registered emitters back to the pool; the
    // emitters themselves belong to their components.
    ~PointSpriteManager();
    PointSpriteManager(const PointSpriteManager&) = delete;
    PointSpriteManager& operator=(const PointSpriteManager&) = delete;

    // ---- the pool ----
    static PointSprite* getFreeSprite();
    // The first n sprites of the pool, in pool order.
    static std::vector<PointSprite*> getFreeSprites(size_t n);
    // Back to the pool; the fields keep their values.
    static void releaseSprite(PointSprite* sprite);
    static size_t getFreeCount();
    static size_t getSpritesCreated();

    // The cached material of that name, read on first use (never null).
    static PointSpriteMaterial* getMaterial(const std::string& name);

    // ---- spawning ----
    // Null (and nothing taken from the pool) when the material has no animations.
    PointSprite* spawnSprite(const PointSpriteDescription& description, const std::string& materialName);
    // Sprite i from description i; empty when the material has no animations.
    std::vector<PointSprite*> spawnSprites(const PointSpriteDescription* descriptions, size_t n,
                                           const std::string& materialName);
    // Into the emitter's own list, with the emitter's material.
    void spawnEmitterSprites(const PointSpriteDescription* descriptions, size_t n, PointSpriteEmitter* emitter);

    void registerEmitter(PointSpriteEmitter* emitter);
    // Gives the emitter's sprites back to the pool and forgets it; an emitter never registered
    // is left as it is.
    void unregisterEmitter(PointSpriteEmitter* emitter);
    bool isRegistered(const PointSpriteEmitter* emitter) const;

    // Moves, ages and retires every sprite, then lets each emitter update and steps its sprites.
    void update(float dt);

    const std::map<std::string, std::vector<PointSprite*>>& getGroups() const { return groups; }
    const std::vector<PointSpriteEmitter*>& getEmitters() const { return emitters; }
    size_t getSpriteCount() const;
    GameBoard* getBoard() const { return board; }

    // A sprite made from a description with a material that has animations (draws rand()).
    static void initSprite(PointSprite& sprite, const PointSpriteDescription& description,
                           PointSpriteMaterial* material);
    // One step of a list of sprites: the velocity first, then the position with the new
    // velocity; sprites that reach their lifetime go back to the pool and the others keep
    // their order.
    static void stepSprites(std::vector<PointSprite*>& sprites, float dt);

private:
    // True when sprites can be made with the material; logs once per material otherwise.
    static bool canSpawn(PointSpriteMaterial* material);

    GameBoard* board;
    std::map<std::string, std::vector<PointSprite*>> groups;
    std::vector<PointSpriteEmitter*> emitters;
};
