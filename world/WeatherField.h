#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/Serializable.h"
#include "world/GridTypes.h"

class DataTexture;
class GameBoard;
namespace qz::tools {
class Sound;
}

// One straight piece of a lightning bolt, in cells; level 1 is the trunk, each branching adds 1.
struct BoltSegment {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    int32_t level = 1;
};

// A bolt being shown: its two images (glow and colour) with their lower-left corner in cells,
// and the seconds it has left.
struct LightningBolt {
    float originX = 0.0f;
    float originY = 0.0f;
    std::unique_ptr<DataTexture> glow;
    std::unique_ptr<DataTexture> color;
    float life = 1.0f;
};

// A board cell as the weather addresses it (signed, so points left of or below the board can
// be named and then refused).
struct WeatherCell {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const WeatherCell& o) const { return x == o.x && y == o.y; }
};

// The atmosphere of a world. Steam, smog and acid steam reaching the top row are absorbed;
// humidity brings rain (snow below a freezing room temperature, acid after enough acid steam),
// and at high humidity thunderstorms whose lightning strikes the nearest rod or exposed metal
// in sight, or else the ground. It also owns the cloud layer drawn over the upper half of the
// board (recomputed on the worker pool for the part in view), the lowest cloudy cell of every
// column where drops and lightning start, and the images of the bolts being shown.
// Main thread only, except the cloud job.
class WeatherField : public Serializable {
public:
    enum HUMIDITY_STATE : uint32_t { DRY = 0, RAIN = 1, STORM = 2 };

    // The board gives the size; the cloud settings come from "rendering/clouds-...".
    explicit WeatherField(GameBoard* owner);
    ~WeatherField() override;
    WeatherField(const WeatherField&) = delete;
    WeatherField& operator=(const WeatherField&) = delete;

    // One board step (dt in seconds).
    void update(float dt);

    void startRain();
    void stopRain();
    // Lightning from target; it ends at the nearest rod in sight (unless skipRods), else at
    // the preset end, else at the ground below.
    void strike(const WeatherCell& target, std::optional<WeatherCell> presetEnd, bool skipRods);
    // A natural strike from the clouds at a random column of the camera's view.
    void randomStrike(bool flash);
    void clearBolts();

    // Into a field of a board of the same size. Keeps the target's enabled flag. Always true.
    bool copyTo(WeatherField* target);

    qz::tools::JSONNode* serialize() override;
    bool deserialize(const qz::tools::JSONNode* node) override;

    // --- the pieces of the step -------------------------------------------------------------
    void absorbGases();
    void precipitate();
    void rebuildRods();
    bool hasLineOfSight(const WeatherCell& from, const WeatherCell& to) const;
    // The last open point on the way from `from` toward `to` (`to` itself when all is open).
    WeatherCell traceStrike(const WeatherCell& from, const WeatherCell& to) const;

    // --- cloud layer ------------------------------------------------------------------------
    void setupClouds();
    // Cloud dynamics with the engine's last frame interval, or with a given one.
    void updateClouds();
    void updateClouds(float frameTime);
    // Recomputes the part of the cloud image the board's camera shows (nothing without one),
    // or the part of a given visible cell rectangle (max ends exclusive).
    void refreshClouds();
    void refreshClouds(const CellRect& visible);
    void cloudJob(uint8_t worker, uint8_t count);
    float sampleCloudNoise(float x, float y) const;
    // Refills the noise table from a fixed seed (the game seeds it from the system).
    void fillNoiseTable(uint32_t seed);

    // The branching polyline of a bolt from a to b (243 segments).
    static std::vector<BoltSegment> generateBolt(const Vec2f& a, const Vec2f& b);
    // The glow and colour images of a bolt whose strike point is `end`; fills the bolt's
    // images and origin.
    static void drawBolt(const std::vector<BoltSegment>& segments, const Vec2f& end, LightningBolt& bolt);

    // Program-wide flags: the rain sound is on, and which columns the next absorption visits.
    static bool isRainSoundPlaying();
    static bool getAbsorptionParity();
    static void resetSharedFlags();

    // --- state ----------------------------------------------------------------------------
    bool enabled = true;
    float humidity = 0.0f;
    float smog = 0.0f;
    int32_t acidSteam = 0;
    bool acidRain = false;
    bool raining = false;
    float thunderTimer = 0.0f;
    std::vector<WeatherCell> rods;
    std::vector<LightningBolt> bolts;
    bool flashActive = false;
    float flashTime = 0.0f;
    float flashDuration = 0.0f;
    float flashValue = 0.0f;

    // Cloud layer.
    int32_t cloudColumns = 0;
    int32_t cloudRows = 0;
    int32_t noiseWidth = 256;
    int32_t noiseHeight = 256;
    float cover = 0.0f;
    float brightnessLowerBound = 1.0f;
    float brightnessUpperBound = 0.0f;
    int32_t cloudRect[4] = {0, 0, 0, 0};
    float timeScale = 1.0f;
    float softness = 0.05f;
    float brightness = 1.0f;
    float scale = 0.035f;
    float changeSpeed = 1.0f;
    float badWeatherThreshold = 100.0f;
    float badWeatherMaximum = 600.0f;
    std::vector<int32_t> cloudBottom;
    float cloudThreshold = 0.5f;
    float noiseScaleY = 0.0f;
    float noiseScaleX = 0.0f;
    std::vector<float> noiseTable;
    std::unique_ptr<DataTexture> cloudImage;
    float cloudTime = 0.0f;

    int32_t boardHeight = 0;
    int32_t boardWidth = 0;
    uint32_t humidity_state = RAIN;

    std::shared_ptr<qz::tools::Sound> rainSound;
    qz::tools::Sound* thunderA = nullptr;
    qz::tools::Sound* thunderB = nullptr;

    static constexpr const char* RAIN_SOUND = "GameResources/SFX/Gameplay/s_gameplay_rain.ogg";
    static constexpr const char* THUNDER_SOUND = "GameResources/SFX/Gameplay/s_gameplay_thunder.ogg";

private:
    // Open sky for lightning: free or gas, and inside the board.
    bool isOpen(int32_t x, int32_t y) const;
    // Walks the line from `from` toward `to`; answers the last open point before a blocked
    // one (or `from` when it is blocked itself) and whether `to` was reached.
    WeatherCell walkLine(const WeatherCell& from, const WeatherCell& to, bool& reached) const;
    void playThunder();
    // Powers a resting conductor around the strike point, else heats it.
    void applyStrikeEffect(const WeatherCell& end);
    float noiseAt(int64_t i, int64_t j) const { return noiseTable[size_t(i & 255) * 256u + size_t(j & 255)]; }

    GameBoard* board = nullptr;
};
