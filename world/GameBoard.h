#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Serializable.h"
#include "foundation/StringHash.h"
#include "world/BackgroundDescription.h"
#include "world/GameClock.h"
#include "world/Tweaking.h"
#include "world/WorldModel.h"

namespace qz::tools::json {
class TextHooks;
}

class BoardHost;
class BoardView;
class ElectroField;
class EntityManager;
class GlobalBehaviour;
class ParticleGrid;
class PointSpriteManager;
class TemperatureBehaviour;
class WeatherField;
struct OmniLight;

// The world in play: its size, constants, metadata, background and foreground, and
// everything that lives on its cells (particle grid, temperature, electricity and weather
// fields, entities, lights, point-sprite effects, global behaviours), with its day clock and
// a countdown. A game mode owns one for the world being played and one as the undo backup.
// What the board needs of its runner (paused, layer pictures, unlocks, level end, sounds)
// it is told through its host (world/BoardHost.h).
class GameBoard : public Serializable {
public:
    // The largest world the game itself makes: a "Runner" world of 12000 x 80 cells (the
    // creation dialog's 120000 cells at a height of 10, raised to 80 rows as every world of 600
    // or more columns is).
    static constexpr uint64_t LARGEST_GAME_CELLS = uint64_t(12000) * 80;
    // Worlds from anywhere (other players, the gallery, a changed file) may be that much
    // larger, no more: a board accepts sides up to MAX_SIDE and up to MAX_CELLS cells.
    static constexpr uint64_t SIZE_MARGIN = 2;
    static constexpr uint32_t MAX_SIDE = 16384;
    static constexpr uint64_t MAX_CELLS = LARGEST_GAME_CELLS * SIZE_MARGIN;
    // What a board of w x h cells holds: one particle a cell, and the entities of its pool
    // (EntityManager::POOL_LIMIT). A document asking for more is refused before anything is
    // made for it.
    static uint64_t maxParticles(uint32_t w, uint32_t h) { return uint64_t(w) * adjustedHeight(w, h); }
    static uint32_t maxEntities();

    // What a world document asks for, counted without building the board: its size and how
    // many entity and particle records it carries.
    struct DocumentCounts {
        uint32_t width = 0;
        uint32_t height = 0;
        uint64_t entities = 0;
        uint64_t particles = 0;
    };
    // Whether a board can hold such a document; the reason (for the log) when not.
    static bool checkDocumentCounts(const DocumentCounts& counts, std::string& reason);
    // The same check on a world document's text (the file's JSON, with the board under
    // "GameBoard"), read once without building anything: a document far beyond what a board
    // holds is refused before it is parsed. True also when the text cannot be read this way
    // (the parser then decides).
    static bool checkDocumentText(std::string_view text, std::string& reason);

    GameBoard();
    ~GameBoard() override;
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // The height a board of that size gets: at least 80 cells when 600 or more wide.
    static uint32_t adjustedHeight(uint32_t w, uint32_t h);
    // Whether a board of that size (after the height rule) can be held.
    static bool isValidSize(uint32_t w, uint32_t h);
    // The memory an empty board of that size takes (its cell array and per-cell fields);
    // particle records come on top as particles are added.
    static uint64_t bytesForSize(uint32_t w, uint32_t h);
    // The most an empty board may take: half the machine's memory unless set (0: that again).
    static uint64_t getMemoryBudget();
    static void setMemoryBudget(uint64_t bytes);
    // The smallest power of two not below v (a grid row's stride for a width v).
    static uint64_t powerOfTwoAtLeast(uint64_t v);

    // Rebuilds the board for a new size: new grid and fields, no entities, lights or global
    // behaviours, default background, no camera or foreground, idle countdown. A size that
    // cannot be held, or that would take more than the memory budget, is refused with a log
    // line before anything is allocated, and the board stays as it was.
    bool reset(uint32_t w, uint32_t h);
    bool resize(uint32_t w, uint32_t h) { return reset(w, h); }

    // The board step (22 per second) and the entity step (60 per second).
    void update(float dt);
    // Makes what element rules read of the board safe to read from several workers at once
    // (every listed tweak held, the temperature field in its cells): the grid calls it on the
    // calling thread before parts of its step run side by side.
    void prepareForWorkers();
    void updateEntities(float dt);

    // Whoever runs the board (the owning mode); null gives the silent host of boards nobody
    // runs, which every board starts with. A copy keeps its own host.
    void setHost(BoardHost* runner);
    BoardHost& getHost() const { return *host; }
    // The time of the board step in progress (the dt update() was given). Element rules that
    // count time read it; a test running single rules sets it.
    float getStepTime() const { return stepTime; }
    void setStepTime(float seconds) { stepTime = seconds; }

    void resetCountdownTimer();
    void startCountdownTimer();
    void stopCountdownTimer() { isCountdownTimerRunning = false; }

    // The colour look-up picture of the world; the renderer follows the board it shows.
    void setLutTableID(const std::string& name) { lutTableID = name; }
    const std::string& getLutTableID() const { return lutTableID; }

    GlobalBehaviour* getGlobalBehaviour(const StringHash& name) const;
    GlobalBehaviour* getOrCreateGlobalBehaviour(const StringHash& name);
    const std::vector<std::unique_ptr<GlobalBehaviour>>& getGlobalBehaviours() const { return globalBehaviours; }
    // Brings every global behaviour up to date at once (before a world is saved): the
    // path-finding graph is rebuilt.
    void bringGlobalBehavioursUpToDate();

    // After a world was read: pending entity and particle changes applied, the stepped and
    // visible sets rebuilt, one surface-transition pass.
    void settleAfterLoad();
    // Makes the target, which must already have this board's size, an exact copy. Copies
    // stay silent: no events, sounds or other effects on the live world.
    bool copyTo(GameBoard& target);
    void notifyBoardCopied();
    void notifySwappedOut();

    // Element and entity types used in the world that the current profile has not unlocked,
    // each once, in the order met.
    std::vector<StringHash> getLockedElements() const;
    bool hasEntitiesOfTypes(const std::vector<StringHash>& types) const;
    bool hasParticlesOfTypes(const std::vector<StringHash>& types) const;
    bool hasPlayOnlyParticles() const;
    bool isPlayOnlyEnabled() const;

    // The world document.
    qz::tools::JSONNode* serialize() override;
    // The same, with the particle records and the temperature field left to hooks that write
    // them straight into the document's text (JSONNode::toString or toPendingString with the
    // hooks). The hooks write from copies taken now: the text may be finished later, on any
    // thread, whatever the board does meanwhile.
    qz::tools::JSONNode* serialize(qz::tools::json::TextHooks& hooks);
    // False, with the board untouched, when "size" is missing or names a size that cannot be
    // held; true otherwise, whatever else the document lacked.
    bool deserialize(const qz::tools::JSONNode* node) override;

    // Light records (the board owns them). Removing a record not in the list does nothing.
    OmniLight* addLight(std::unique_ptr<OmniLight> light);
    void removeLight(OmniLight* light);
    const std::vector<std::unique_ptr<OmniLight>>& getLights() const { return lights; }

    // The accumulated time of the reduced step, shared by every board.
    static float getLimitedStepTime();
    static void resetLimitedStepTime();

    // --- parts --------------------------------------------------------------------------
    ParticleGrid* getGrid() const { return grid.get(); }
    TemperatureBehaviour* getTemperature() const { return temperature.get(); }
    EntityManager* getEntityManager() const { return entityManager.get(); }
    ElectroField* getElectroField() const { return electroField.get(); }
    WeatherField* getWeather() const { return weather.get(); }
    PointSpriteManager* getPointSprites() const { return pointSprites.get(); }
    GameClock& getClock() { return clock; }
    const GameClock& getClock() const { return clock; }
    Tweaking& getTweaks() { return tweaks; }
    WorldModel& getWorldModel() { return worldModel; }
    const WorldModel& getWorldModel() const { return worldModel; }
    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }
    uint32_t getRowStride() const { return rowStride; }
    BackgroundDescription& getBackground() { return background; }
    // The background of that name (BackgroundDepot), marked changed.
    void setBackground(const std::string& name);
    const BackgroundDescription& getBackground() const { return background; }
    // The view the board is shown through (its mode's camera); null for a board nobody shows.
    BoardView* getCamera() const { return camera; }
    void setCamera(BoardView* cameraOfMode) { camera = cameraOfMode; }
    // The zoom of that view; 0 without one.
    float getCameraZoom() const;

    float getCountdownTotalTime() const { return countdownTotalTime; }
    float getCountdownRemainingTime() const { return countdownRemainingTime; }
    bool getIsCountdownTimerRunning() const { return isCountdownTimerRunning; }
    void setCountdownTotalTime(float seconds) { countdownTotalTime = seconds; }
    void setCountdownRemainingTime(float seconds) { countdownRemainingTime = seconds; }

    int32_t foregroundScale = 4;
    bool loaded = false;
    std::string foregroundName;
    bool hasForeground = false;
    bool limitParticleSystems = false;
    // The world's own title and description (the metadata file carries them; not saved here).
    std::string worldTitle;
    std::string worldDescription;

    static constexpr const char* COUNTDOWN_FINISHED_EVENT = "finishedCountdownTimer";
    static constexpr const char* DEFAULT_LUT_TABLE = "LUTTable";

private:
    // Whole-board passes of the full step, in their order after the particle step.
    // The velocity pass and the density swap, in one hand-off to the workers where they can.
    void runVelocityPassAndDensitySwap(float dt);
    void runFluidLevelling(float dt);
    void runSurfaceTransitions(float dt);

    void stepFull(float dt);
    void stepLimited(float dt);
    void advanceClockAndCountdown(float dt);
    void applyCameraToGrid();
    void readForeground(const std::string& name);
    qz::tools::JSONNode* writeDocument(qz::tools::json::TextHooks* hooks);
    void readBackground(const qz::tools::JSONNode* node);
    void readCountdown(const qz::tools::JSONNode* node);
    void readGlobalBehaviours(const qz::tools::JSONNode* node);
    void takeBackground(const BackgroundDescription& description);

    BoardHost* host;
    float stepTime = 0.0f;
    Tweaking tweaks;
    uint32_t rowStride = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    WorldModel worldModel;
    std::unique_ptr<ParticleGrid> grid;
    std::unique_ptr<TemperatureBehaviour> temperature;
    std::unique_ptr<EntityManager> entityManager;
    std::unique_ptr<ElectroField> electroField;
    std::unique_ptr<WeatherField> weather;
    std::vector<std::unique_ptr<OmniLight>> lights;
    BackgroundDescription background;
    std::unique_ptr<PointSpriteManager> pointSprites;
    std::vector<std::unique_ptr<GlobalBehaviour>> globalBehaviours;
    GameClock clock;
    BoardView* camera = nullptr;
    float countdownTotalTime = 0.0f;
    float countdownRemainingTime = 0.0f;
    bool isCountdownTimerRunning = false;
    std::string lutTableID = DEFAULT_LUT_TABLE;
};
