#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Serializable.h"
#include "foundation/StringHash.h"
#include "world/GridTypes.h"

struct ParticleDescriptor;
class ParticleBehaviour;
class ParticleGrid;
class SpatialHashCell;
struct TransitionLevel;

// Drops a particle's element object: destroyed in place when it lives in its particle's record,
// handed back to the behaviours' storage otherwise.
struct ParticleBehaviourRelease {
    void operator()(ParticleBehaviour* behaviour) const noexcept;
};

// One occupied cell's record: its element (descriptor and behaviour), position and cell,
// look, velocity, surface look, transition thresholds and still-step counter.
// Records are pooled by their grid and never leave it. A record is 128 bytes, two cache lines,
// in four parts of 32: what the whole-board passes read of every particle (element, position,
// velocity, cell), then what the particle step and every move read (element object, grid,
// spatial cell, still steps, surface level, flags), then the look and the rest, then room for a
// small element object (most elements' objects fit), which the step then finds in the record's
// own lines.
class alignas(64) Particle {
public:
    // physicsSleepSteps is read from "game/spatialHash/physicsSleepSteps".
    Particle();
    // A record of a grid's pool: the grid reads the setting once and hands it over (kept up to
    // 65535: a setting beyond that lets no particle settle in any play time).
    Particle(ParticleGrid* grid, uint32_t physicsSleepSteps);
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;
    ~Particle();

    // Gives an untyped particle its element; false when no descriptor or no behaviour
    // exists for the name (the caller then clears the type).
    bool setType(const StringHash& name);
    bool setType(const StringHash& name, const StringHash& variant);
    // Releases the element; without keepState also resets position, velocity and colour.
    void clearType(bool keepState);
    // The element's name; the unset name when the particle has no element. The name lives as
    // long as the element's descriptor, so asking is free of copies.
    const StringHash& getType() const;
    bool hasType() const { return descriptor != nullptr; }

    bool update(float dt);
    bool isSettled() const;
    bool isSameAs(const Particle* other) const;
    // The cell lies in the camera's visible cell rectangle of the particle's own board.
    bool isInView() const;
    void onTemperatureTransition(float t);
    float getLowThreshold() const { return lowThreshold; }
    float getHighThreshold() const { return highThreshold; }
    // Every change of the temperature band comes here: the element's common band
    // (world/ElementBands.h) narrows with it.
    void setThresholds(float low, float high);
    void setLowThreshold(float low) { setThresholds(low, highThreshold); }
    void setHighThreshold(float high) { setThresholds(lowThreshold, high); }

    // Every move writes the position and the cell; only an element object that hears its moves
    // is told.
    void setPosition(float x, float y)
    {
        const Vec2f old = position;
        position = Vec2f{x, y};
        cell = CellCoord{toCellIndex(x), toCellIndex(y)};
        if (hearsMoves) {
            tellMoved(old);
        }
    }
    void setPosition(const Vec2f& p) { setPosition(p.x, p.y); }
    void setVelocity(float x, float y);
    void setVelocity(const Vec2f& v) { setVelocity(v.x, v.y); }
    // The velocity setVelocity gives for (x, y): each speed kept inside the fastest a particle
    // may have (one that is no number stops), and below the still speed zero.
    static Vec2f filteredVelocity(float x, float y) { return Vec2f{filterSpeed(x), filterSpeed(y)}; }
    void addVelocity(float dx, float dy);
    void setColor(const ParticleColor& c) { color = c; }
    void setTextureIndexes(const std::pair<float, float>& pair);
    void setTextureScale(float v);
    void setWaviness(float v);
    void setCurliness(float v);
    void setOcclusion(float v);
    void setGlowStrength(float v);
    void setMaskIndex(uint8_t b) { maskIndex = b; }
    void setForegroundTexel(uint16_t u, uint16_t v);

    void makeTransX();
    void clearTransX();

    // A particle saves through its text form, so serialize writes nothing.
    qz::tools::JSONNode* serialize();
    bool deserialize(const qz::tools::JSONNode* node);
    // The text form: the particle's JSON object printed on one line.
    std::string toText() const;
    // Appends the text form to `out`.
    void appendText(std::string& out) const;

    // What the text form holds of the particle besides its element and its behaviour's state,
    // copied out so that the text may be written later from the copy, on any thread.
    struct RecordParts {
        ParticleColor color;
        Vec2f position;
        Vec2f velocity;
        bool transX = false;
    };
    RecordParts recordParts() const { return {color, position, velocity, transX}; }
    // The behaviour's state as the text form writes it (no line feed); empty when it has none.
    std::string stateText() const;
    // Appends the text form made of its parts (name: the element's name; state: as stateText
    // gives it), or, with escaped, that text as it stands inside a quoted text. False, and
    // nothing appended, for parts only the tree writes (a name the text would escape, a number
    // that is not finite; isPlainRecord tells): the particle's toJSON then gives its text.
    static bool isPlainRecord(const RecordParts& parts, const std::string& name);
    static bool appendRecordText(std::string& out, const RecordParts& parts, const std::string& name,
                                 const std::string& state, bool escaped);
    // What a saved record gives the particle, applied as deserialize applies it: the position
    // (the behaviour hears of the move), the colour (the element's own when the record has
    // none; one is drawn either way), the fixed look and the velocity.
    void restore(const Vec2f& where, const ParticleColor* savedColor, bool fixedLook, const Vec2f& speed);
    // The JSON object of the text form (owned by the caller).
    qz::tools::JSONNode* toJSON() const;
    // Copies the look, place, velocity and behaviour state into a record of the same
    // element class; false when the behaviours refuse.
    bool copyTo(Particle* target);
    // Anything that is not a particle record refuses the copy.
    bool copyTo(Copyable* target);

    ParticleGrid* getGrid() const { return grid; }
    // The spatial cell the particle is filed in (pending or committed), null when none.
    SpatialHashCell* getSpatialCell() const;
    // That cell's index in its grid, kNoSpatialCell for none.
    uint32_t getSpatialIndex() const { return spatialIndex; }
    void setSpatialCell(SpatialHashCell* cellOwner);
    const ParticleDescriptor* getDescriptor() const { return descriptor; }
    ParticleBehaviour* getBehaviour() const { return behaviour.get(); }
    // Position of the record in its pool (the order the pool made its records); gives sets of
    // particles a stable order. 0 for a record of no pool.
    uint32_t getPoolIndex() const;

    // What the whole-board passes read of every particle.
    const ParticleDescriptor* descriptor = nullptr;
    Vec2f position{-1.0f, -1.0f};
    Vec2f velocity;
    CellCoord cell{UINT32_MAX, UINT32_MAX};

    // What the particle step and every move read.
    std::unique_ptr<ParticleBehaviour, ParticleBehaviourRelease> behaviour;

private:
    ParticleGrid* grid = nullptr;
    // The grid's spatial cell by its index, kNoSpatialCell for none.
    uint32_t spatialIndex = kNoSpatialCell;

public:
    static constexpr uint32_t kNoSpatialCell = UINT32_MAX;

    uint32_t stillSteps = 0;
    // The surface level the particle shows (-1 for none): a place in a level list, which is
    // never longer than the tallest board's column. In the first line: the surface pass reads it
    // beside the element and the fixed look of every particle it looks at.
    int16_t transitionLevel = -1;
    // The level list that level comes from: its number in the transition depot, 0 for none.
    uint16_t transition = 0;
    // The behaviour acts on moves (its hearsMoves); moves of other particles are not reported.
    bool hearsMoves = false;
    bool transX = false;
    uint16_t physicsSleepSteps = 0;

    // Four 4-byte groups the renderer copies per visible cell; the order is fixed.
    ParticleColor color;
    uint8_t textureIndexes[2] = {0, 0};
    uint8_t textureScale = 0;
    uint8_t maskIndex = 0;
    uint8_t waviness = 0;
    uint8_t curliness = 0;
    uint8_t occlusion = 0;
    uint8_t glowStrength = 0;
    uint8_t foregroundTexel[4] = {0, 0, 0, 0};

private:
    // The temperature band: a crossing is due when the cell's temperature falls below the
    // low threshold or rises above the high one. Written through setThresholds only.
    float lowThreshold = -FLT_MAX;
    float highThreshold = FLT_MAX;

public:
    // Where the particle is committed in its spatial hash (kept by CommittedParticles): the index
    // of the spatial cell (kNoSpatialCell when none), and its place in the list.
    uint32_t committedCell = kNoSpatialCell;
    uint32_t committedSlot = 0;

private:
    friend struct ParticleBehaviourRelease;
    // The element object when it fits (placed there by bindType), else unused.
    alignas(16) unsigned char behaviourRoom[32];

    static constexpr float kStillSpeed = 0.001f;
    // Fastest speed of a particle in cells per step along each axis: four times a board's
    // largest side, so that no speed the rules make is changed, while the velocity pass, which
    // walks a path one cell length at a time, never has more to walk than it can finish.
    static constexpr float kMaxSpeed = 65536.0f;
    // A speed kept inside +-kMaxSpeed; one that is no number (from a damaged world) stops.
    static float limitSpeed(float v)
    {
        if (std::fabs(v) <= kMaxSpeed) {
            return v;
        }
        return std::isnan(v) ? 0.0f : std::copysign(kMaxSpeed, v);
    }
    static float filterSpeed(float v)
    {
        v = limitSpeed(v);
        return std::fabs(v) < kStillSpeed ? 0.0f : v;
    }
    bool bindType(const StringHash& name, const StringHash* variant);
    // The element object hears of the move from `old` to the position now held.
    void tellMoved(const Vec2f& old);
    // Changes the element record and keeps the grid's element tallies.
    void setDescriptor(const ParticleDescriptor* element);
    void pickTexture();
    void applyDescriptorTextureScale();
};

// Reads "game/spatialHash/physicsSleepSteps" (0 when absent).
uint32_t readPhysicsSleepSteps();
