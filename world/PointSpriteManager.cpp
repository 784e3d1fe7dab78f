/*
 * Hands out sprites from one pool shared by the whole process and moves each between the free
 * list, a material's group and an emitter's list. Spawning looks up the material, checks that it
 * has animations and only then takes sprites, fills them and files them; stepping moves them and
 * returns the expired ones to the free list. The pool and the material cache are unlocked statics,
 * so the calls must stay on one thread. A sprite may be in only one of the lists at a time, since
 * a second release would let it be handed out twice.
 */
#include "world/PointSpriteManager.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

#include "foundation/Log.h"
#include "foundation/Random.h"

namespace {

// The blocks own the sprites and the free list only points into them. No block is ever removed, so
// a sprite's address stays valid after it is retired.
struct Pool {
    std::vector<std::unique_ptr<PointSprite[]>> blocks;
    std::vector<PointSprite*> free;
    size_t created = 0;
    bool filled = false;

    void grow(size_t count)
    {
        // Each block is its own allocation, so when this vector reallocates only the owning
        // pointers move and the sprites stay where they are.
        blocks.emplace_back(new PointSprite[count]());
        PointSprite* block = blocks.back().get();
        free.reserve(free.size() + count);
        for (size_t i = 0; i < count; ++i) {
            free.push_back(block + i);
        }
        created += count;
    }
};

Pool& pool()
{
    static Pool shared;
    return shared;
}

std::unordered_map<std::string, std::unique_ptr<PointSpriteMaterial>>& materials()
{
    // Entries are never erased, so the raw material pointers held by sprites and emitters stay
    // valid while boards come and go.
    static std::unordered_map<std::string, std::unique_ptr<PointSpriteMaterial>> cache;
    return cache;
}

// rand() / 32767, the spread of the sprites' random values.
float unitRandom()
{
    return float(qz::tools::rand()) / float(qz::tools::RAND_MAX_VALUE);
}

} // namespace

PointSpriteManager::PointSpriteManager(GameBoard* owner) : board(owner)
{
    Pool& shared = pool();
    // Only the first manager fills the pool; a later one starts with whatever is free, even if
    // that is nothing, and relies on growth.
    if (!shared.filled) {
        shared.filled = true;
        shared.grow(INITIAL_POOL);
    }
}

PointSpriteManager::~PointSpriteManager()
{
    for (auto& group : groups) {
        for (PointSprite* sprite : group.second) {
            releaseSprite(sprite);
        }
    }
    // Registered emitters must still exist here, because their lists are read. Those lists outlive
    // the manager, so they are emptied too, or they would keep pointers to sprites that are free
    // again.
    for (PointSpriteEmitter* emitter : emitters) {
        for (PointSprite* sprite : emitter->sprites) {
            releaseSprite(sprite);
        }
        emitter->sprites.clear();
    }
}

PointSprite* PointSpriteManager::getFreeSprite()
{
    Pool& shared = pool();
    if (shared.free.empty()) {
        shared.grow(POOL_GROWTH);
        qz::tools::log("[PointSpriteManager::getFreeSprite] Enlarging sprite pool. Sprites instanciated: %d",
                       int(shared.created));
    }
    // Taken from the back, so the sprite released last is reused first; getFreeSprites takes from
    // the front instead.
    PointSprite* sprite = shared.free.back();
    shared.free.pop_back();
    return sprite;
}

std::vector<PointSprite*> PointSpriteManager::getFreeSprites(size_t n)
{
    Pool& shared = pool();
    // One growth may not be enough: with 100 free and 1200 wanted, three rounds of 500 bring the
    // list to 1600.
    while (shared.free.size() < n) {
        shared.grow(POOL_GROWTH);
        qz::tools::log("[PointSpriteManager::getFreeSprites] Enlarging sprite pool. Sprites instanciated: %d",
                       int(shared.created));
    }
    std::vector<PointSprite*> taken(shared.free.begin(), shared.free.begin() + std::ptrdiff_t(n));
    shared.free.erase(shared.free.begin(), shared.free.begin() + std::ptrdiff_t(n));
    return taken;
}

void PointSpriteManager::releaseSprite(PointSprite* sprite)
{
    if (sprite != nullptr) {
        // Duplicates are not detected, so the caller must drop the sprite from its own list as
        // well.
        pool().free.push_back(sprite);
    }
}

size_t PointSpriteManager::getFreeCount()
{
    return pool().free.size();
}

size_t PointSpriteManager::getSpritesCreated()
{
    return pool().created;
}

PointSpriteMaterial* PointSpriteManager::getMaterial(const std::string& name)
{
    auto& cache = materials();
    auto found = cache.find(name);
    if (found == cache.end()) {
        // A material whose file could not be read is cached like the others, so the read is not
        // tried again at each spawn.
        found = cache.emplace(name, std::make_unique<PointSpriteMaterial>(name)).first;
    }
    return found->second.get();
}

bool PointSpriteManager::canSpawn(PointSpriteMaterial* material)
{
    if (material != nullptr && !material->animations.empty()) {
        return true;
    }
    static std::set<std::string> logged;
    const std::string name = material != nullptr ? material->name : std::string();
    // The set is shared by all managers, and insert reports true only for a name not seen before,
    // which keeps a repeated spawn from flooding the log.
    if (logged.insert(name).second) {
        qz::tools::log("[PointSpriteManager] material \"%s\" has no animations, no sprites are made with it",
                       name.c_str());
    }
    return false;
}

void PointSpriteManager::initSprite(PointSprite& sprite, const PointSpriteDescription& d, PointSpriteMaterial* m)
{
    // A recycled sprite still holds its previous values, so every field has to be written here; a
    // field added to PointSprite needs a line too.
    sprite.age = 0.0f;
    sprite.x = d.x;
    sprite.y = d.y;
    sprite.vx = d.vx;
    sprite.vy = d.vy;
    sprite.ax = d.ax;
    sprite.ay = d.ay;
    sprite.startRed = d.startRed;
    sprite.startGreen = d.startGreen;
    sprite.startBlue = d.startBlue;
    sprite.endRed = d.endRed;
    sprite.endGreen = d.endGreen;
    sprite.endBlue = d.endBlue;
    sprite.material = m;
    // The material must have at least one animation, or this divides by zero; the spawning methods
    // ask canSpawn first. A sprite draws three random numbers, or six when its animation can
    // rotate, so reordering the draws changes what later ones get.
    sprite.animation = qz::tools::rand() % int(m->animations.size());
    const PointSpriteAnimation& a = m->animations[size_t(sprite.animation)];
    sprite.frameDuration = a.frameDurationMin + (a.frameDurationMax - a.frameDurationMin) * unitRandom();
    // With 8 frames of 0.05 seconds, a described lifetime of 0 gives 0.4 seconds, while one of 2
    // stays 2.
    sprite.lifetime = d.lifetime > 0.01f ? d.lifetime : float(a.frameCount) * sprite.frameDuration;
    sprite.size = a.sizeMin + (a.sizeMax - a.sizeMin) * unitRandom();
    if (a.canRotate) {
        sprite.rotation = unitRandom() * 0.6366197723675814f;
        sprite.rotationSpeed = a.rotationSpeedMin + (a.rotationSpeedMax - a.rotationSpeedMin) * unitRandom();
        if (qz::tools::rand() % 2 == 0) {
            sprite.rotationSpeed = -sprite.rotationSpeed;
        }
    } else {
        sprite.rotation = 0.0f;
        sprite.rotationSpeed = 0.0f;
    }
}

PointSprite* PointSpriteManager::spawnSprite(const PointSpriteDescription& description, const std::string& materialName)
{
    PointSpriteMaterial* material = getMaterial(materialName);
    if (!canSpawn(material)) {
        return nullptr;
    }
    PointSprite* sprite = getFreeSprite();
    initSprite(*sprite, description, material);
    // The first spawn with a name creates its group, which stays in the map after its last sprite
    // retires.
    groups[materialName].push_back(sprite);
    return sprite;
}

std::vector<PointSprite*> PointSpriteManager::spawnSprites(const PointSpriteDescription* descriptions, size_t n,
                                                           const std::string& materialName)
{
    PointSpriteMaterial* material = getMaterial(materialName);
    if (n == 0 || descriptions == nullptr || !canSpawn(material)) {
        return {};
    }
    std::vector<PointSprite*> sprites = getFreeSprites(n);
    std::vector<PointSprite*>& group = groups[materialName];
    for (size_t i = 0; i < n; ++i) {
        initSprite(*sprites[i], descriptions[i], material);
        group.push_back(sprites[i]);
    }
    return sprites;
}

void PointSpriteManager::spawnEmitterSprites(const PointSpriteDescription* descriptions, size_t n,
                                             PointSpriteEmitter* emitter)
{
    // Registration is not required, but the sprites of an unregistered emitter are neither moved
    // nor aged, as update walks only the registered ones.
    if (emitter == nullptr || n == 0 || descriptions == nullptr || !canSpawn(emitter->material)) {
        return;
    }
    std::vector<PointSprite*> sprites = getFreeSprites(n);
    for (size_t i = 0; i < n; ++i) {
        initSprite(*sprites[i], descriptions[i], emitter->material);
        emitter->sprites.push_back(sprites[i]);
    }
}

void PointSpriteManager::registerEmitter(PointSpriteEmitter* emitter)
{
    // An emitter listed twice would have its sprites stepped twice in each update.
    if (emitter != nullptr && !isRegistered(emitter)) {
        emitters.push_back(emitter);
    }
}

void PointSpriteManager::unregisterEmitter(PointSpriteEmitter* emitter)
{
    auto found = std::find(emitters.begin(), emitters.end(), emitter);
    if (found == emitters.end()) {
        return;
    }
    for (PointSprite* sprite : emitter->sprites) {
        releaseSprite(sprite);
    }
    emitter->sprites.clear();
    emitters.erase(found);
}

bool PointSpriteManager::isRegistered(const PointSpriteEmitter* emitter) const
{
    return std::find(emitters.begin(), emitters.end(), emitter) != emitters.end();
}

void PointSpriteManager::stepSprites(std::vector<PointSprite*>& sprites, float dt)
{
    // Survivors are packed towards the front in place. The write position never passes the read
    // position, so no unread entry is overwritten: A, B, C with B expired becomes A, C.
    size_t kept = 0;
    for (size_t i = 0; i < sprites.size(); ++i) {
        PointSprite* s = sprites[i];
        // From rest, with an acceleration of 10 and a dt of 0.1, the speed becomes 1 and the
        // sprite moves 0.1 in this same step.
        s->vx += s->ax * dt;
        s->vy += s->ay * dt;
        s->x += s->vx * dt;
        s->y += s->vy * dt;
        s->rotation += s->rotationSpeed * dt;
        s->age += dt;
        if (s->lifetime <= s->age) {
            releaseSprite(s);
        } else {
            sprites[kept++] = s;
        }
    }
    sprites.resize(kept);
}

void PointSpriteManager::update(float dt)
{
    for (auto& group : groups) {
        stepSprites(group.second, dt);
    }
    // By index: an emitter's update may register another one.
    for (size_t i = 0; i < emitters.size(); ++i) {
        // The pointer is copied because a registration during the update can reallocate the
        // vector. The emitter must still exist when its update returns, since its sprites are
        // stepped next.
        PointSpriteEmitter* emitter = emitters[i];
        // Run before the stepping, so speeds the emitter sets on its sprites already count in this
        // step.
        emitter->update(dt);
        stepSprites(emitter->sprites, dt);
    }
}

size_t PointSpriteManager::getSpriteCount() const
{
    size_t count = 0;
    for (const auto& group : groups) {
        count += group.second.size();
    }
    for (const PointSpriteEmitter* emitter : emitters) {
        count += emitter->sprites.size();
    }
    return count;
}
