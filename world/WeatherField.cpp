/*
 * Advances a board's weather step by step: gas taken from the top row raises humidity and the smog
 * and acid counters, and humidity together with the saved state decides when rain starts, how
 * dense it is and when lightning falls. A strike looks for the nearest rod in sight, falls back to
 * a point traced towards the bottom row, then electrifies or heats the cells it hits and leaves a
 * bolt image that ages away. The rod list is a snapshot, so it has to be rebuilt before a strike
 * for the choice to match the board. The rain sound flag and the absorption parity live at file
 * level, so a call on one field changes what the others see.
 */
#include "world/WeatherField.h"

#include <algorithm>
#include <cmath>

#include "elements/ElectroField.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "pictures/DataTexture.h"
#include "world/BoardView.h"
#include "world/GameBoard.h"
#include "world/GridWalkers.h"
#include "world/LightningTarget.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

using qz::tools::JSONNode;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Shared by every weather field of the program (the live board and its copies).
bool rainSoundPlaying = false;
// True makes the next absorption visit the even columns, false the odd ones.
bool absorptionParity = true;

const StringHash kSteam("Steam");
const StringHash kSmog("Smog");
const StringHash kAcidSteam("AcidSteam");
const StringHash kMetal("Metal");
const StringHash kRaindrop("Raindrop");
const StringHash kSnowflake("Snowflake");
const StringHash kAcid("Acid");
const StringHash kLightningRod("LightningRod");

constexpr float kMaxSmog = 1500.0f;

// Scales a random draw by 32767, so a draw of 0 gives 0 and a draw of 32767 gives exactly 1.
float drawUnit()
{
    return static_cast<float>(qz::tools::rand()) / 32767.0f;
}

qz::tools::Sound* newSound(const char* path)
{
    auto* sound = qz::tools::SoundEngine::getInstance().createSound<qz::tools::SimpleSound>("");
    sound->load(path);
    return sound;
}

// Accepts null, so the destructor can pass thunder sounds that were never created. It also serves
// as the deleter of the shared rain sound.
void destroySound(qz::tools::Sound* sound)
{
    if (sound != nullptr) {
        qz::tools::SoundEngine::getInstance().destroySound(sound);
    }
}

// A missing key and a value of another type both give the fallback, so a damaged entry reads like
// an absent one.
double numberOr(const JSONNode* node, const char* key, double fallback)
{
    const JSONNode* value = node->get(key);
    return value != nullptr && value->isNumber() ? value->as_double() : fallback;
}

} // namespace

WeatherField::WeatherField(GameBoard* owner) : board(owner)
{
    // Without a board or grid the size keeps its default of 0, which the step and the strikes
    // treat as nothing to work on.
    if (board != nullptr && board->getGrid() != nullptr) {
        boardWidth = static_cast<int32_t>(board->getGrid()->getWidth());
        boardHeight = static_cast<int32_t>(board->getGrid()->getHeight());
    }
    // The starting humidity of 0 to 400 lies below the 450 that rain needs, so a new world begins
    // without rain.
    humidity = drawUnit() * 400.0f;
    setupClouds();
}

// The two thunder sounds belong to this field alone and are destroyed here. The rain sound may be
// shared with copies and goes when its last holder releases it.
WeatherField::~WeatherField()
{
    clearBolts();
    destroySound(thunderA);
    destroySound(thunderB);
}

bool WeatherField::isRainSoundPlaying()
{
    return rainSoundPlaying;
}

bool WeatherField::getAbsorptionParity()
{
    return absorptionParity;
}

// Changes the flags only; a rain sound that is already playing is not stopped.
void WeatherField::resetSharedFlags()
{
    rainSoundPlaying = false;
    absorptionParity = true;
}

// ---------------------------------------------------------------------------------------
// Step

void WeatherField::update(float dt)
{
    updateClouds();

    // erase returns the element after the removed one, so the iterator moves on by itself in that
    // case and by one otherwise.
    for (auto it = bolts.begin(); it != bolts.end();) {
        it->life -= dt;
        it = it->life <= 0.0f ? bolts.erase(it) : it + 1;
    }

    // The brightness follows half a sine wave: with a duration of 0.5 it is 0 at the start, 1 at
    // 0.25 seconds and back to about 0 at the end. Clamping the time on the last step makes the
    // flash finish dark instead of at an overshot value.
    if (flashActive) {
        flashTime += dt;
        if (flashTime >= flashDuration) {
            flashActive = false;
            flashTime = flashDuration;
        }
        flashValue = flashDuration > 0.0f ? std::sin(flashTime / flashDuration * kPi) : 0.0f;
    }

    // Clouds, bolts and the flash have already moved on by now, so a disabled field still lets a
    // running bolt or flash end.
    if (!enabled) {
        return;
    }
    // Absorbing before the switch lets gas taken in this step count towards this step's rain
    // decision.
    absorbGases();

    switch (humidity_state) {
    case DRY:
        humidity = 0.0f;
        stopRain();
        break;
    case RAIN:
        if (raining) {
            // Rain begins only above 450 but lasts until humidity falls to 200, and this gap keeps
            // it from flickering on and off around one limit.
            if (humidity <= 200.0f) {
                stopRain();
                break;
            }
            precipitate();
            if (humidity > 500.0f) {
                // The timer runs only while it rains with humidity above 500 and otherwise holds
                // its value. It starts at 0, so the first such step strikes at once, and later
                // strikes follow 5 to 15 seconds apart.
                thunderTimer -= dt;
                if (thunderTimer <= 0.0f) {
                    rebuildRods();
                    randomStrike(true);
                    thunderTimer = 5.0f + drawUnit() * 10.0f;
                }
            }
        } else {
            // Each test draws its own number, and only when its humidity is reached.
            const bool starts = (humidity > 450.0f && qz::tools::rand() < 31) ||
                                (humidity > 600.0f && qz::tools::rand() < 127) ||
                                (humidity > 1000.0f && qz::tools::rand() < 511);
            if (starts) {
                startRain();
            } else {
                // Calling this on every dry step also clears the shared sound flag, even if
                // another field had set it.
                stopRain();
            }
        }
        break;
    case STORM:
        // Repeated on every storm step, which lets the rain turn to acid midway once enough acid
        // steam has gathered.
        startRain();
        precipitate();
        // Set after the drops were paid for, so a storm never runs dry and the next step again
        // rains at the densest rate.
        humidity = 1200.0f;
        thunderTimer -= dt;
        // Once the timer has run out, each step strikes with a chance of about one half, which
        // spreads the strikes a little beyond the drawn delay.
        if (thunderTimer <= 0.0f && qz::tools::rand() < 16383) {
            rebuildRods();
            randomStrike(true);
            thunderTimer = 5.0f + drawUnit() * 10.0f;
        }
        break;
    default:
        // A state this game never writes: the weather stands still.
        break;
    }
}

// Visits every second column and switches between even and odd at each call, so a gas particle
// resting in the top row may wait one call before it is taken. The parity flips even when there is
// no grid.
void WeatherField::absorbGases()
{
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid != nullptr && boardHeight > 0) {
        const uint32_t y = static_cast<uint32_t>(boardHeight - 1);
        for (uint32_t x = absorptionParity ? 0u : 1u; x < static_cast<uint32_t>(boardWidth); x += 2) {
            Particle* particle = grid->getParticle(x, y);
            if (particle == nullptr) {
                continue;
            }
            const StringHash type = particle->getType();
            if (type == kSteam) {
                grid->removeParticle(particle);
                humidity += 1.0f;
            } else if (type == kSmog) {
                // Smog is removed from the board even when the counter already stands at its cap.
                grid->removeParticle(particle);
                smog = std::min(smog + 1.0f, kMaxSmog);
            } else if (type == kAcidSteam) {
                grid->removeParticle(particle);
                // Acid steam counts twice, once towards acid rain and once as ordinary humidity.
                acidSteam += 1;
                humidity += 1.0f;
            }
        }
    }
    absorptionParity = !absorptionParity;
}

void WeatherField::precipitate()
{
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) {
        return;
    }
    // The shift sets the chance per column: above 700 the limit is 32767 >> 5 = 1023, about 1 in
    // 32; from 400 to 700 it is 511, about 1 in 64; below 400 it is 127, about 1 in 256. It is
    // fixed before the loop, so humidity spent on drops changes the density only from the next
    // step.
    const int shift = humidity > 700.0f ? 5 : humidity < 400.0f ? 8 : 6;
    const int threshold = 32767 >> shift;

    StringHash element = kRaindrop;
    // Acid takes precedence over snow, so acid rain stays liquid even in a freezing room.
    if (acidRain) {
        element = kAcid;
    } else if (board->getTemperature() != nullptr && board->getTemperature()->roomTemp < 0.0f) {
        element = kSnowflake;
    }

    for (int32_t x = 0; x < cloudColumns; ++x) {
        if (qz::tools::rand() >= threshold) {
            continue;
        }
        const int32_t bottom = cloudBottom[size_t(x)];
        // The cloud layer fills the top cloudRows rows, and cloudBottom counts from the layer's
        // own lowest row. With a height of 200 and 100 cloud rows, a bottom of 30 gives row 130. A
        // bottom of 99 or more gives the top row 199, which keeps a value of 100 from landing
        // above the board.
        const int32_t row = bottom < cloudRows - 1 ? boardHeight - cloudRows + bottom : boardHeight - 1;
        if (row < 0) {
            continue;
        }
        // Humidity is spent only for drops that were really placed.
        if (grid->addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(row), element) != nullptr) {
            humidity -= 1.0f;
        }
    }
}

void WeatherField::startRain()
{
    raining = true;
    // Tested before the early return below, so a field turns to acid rain even when the sound is
    // already on.
    if (acidSteam > 200) {
        acidRain = true;
    }
    if (rainSoundPlaying) {
        return;
    }
    rainSoundPlaying = true;
    if (!rainSound) {
        qz::tools::Sound* sound = newSound(RAIN_SOUND);
        sound->setGainFactor(0.5f);
        // The custom deleter hands the sound back to the engine when the last field sharing it
        // lets go.
        rainSound.reset(sound, destroySound);
    }
    if (!rainSound->isPlaying()) {
        rainSound->setLooping(true);
        rainSound->setFadeInDuration(2.0f);
        rainSound->play();
    }
}

void WeatherField::stopRain()
{
    raining = false;
    // The acid store is emptied only after rain that was acid; after plain rain, or on a dry step,
    // what has gathered so far is kept.
    if (acidRain) {
        acidSteam = 0;
    }
    acidRain = false;
    if (!rainSoundPlaying) {
        return;
    }
    rainSoundPlaying = false;
    if (rainSound && rainSound->isPlaying()) {
        rainSound->setFadeOutDuration(1.0f);
        rainSound->stop();
    }
}

// ---------------------------------------------------------------------------------------
// Lightning

void WeatherField::rebuildRods()
{
    // Entity rods are listed before metal cells, and strike keeps the first of equally near ones,
    // so a rod wins a tie against metal. An entity listed twice does no harm for the same reason.
    rods.clear();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) {
        return;
    }
    std::vector<Entity*> entities;
    for (SpatialHashCell* cell : grid->visibleCells) {
        const size_t first = entities.size();
        entities.insert(entities.end(), cell->entities.begin(), cell->entities.end());
        // A cell lists its entities in no fixed order; take them in creation order.
        std::sort(entities.begin() + static_cast<std::ptrdiff_t>(first), entities.end(),
                  [](const Entity* a, const Entity* b) { return a->getPoolStamp() < b->getPoolStamp(); });
    }
    for (Entity* entity : entities) {
        for (Component* component : entity->getComponents(kLightningRod)) {
            if (auto* rod = dynamic_cast<LightningTarget*>(component)) {
                uint32_t x = 0;
                uint32_t y = 0;
                rod->getTipCell(x, y);
                rods.push_back(WeatherCell{static_cast<int32_t>(x), static_cast<int32_t>(y)});
            }
        }
    }
    for (uint32_t y = 0; y < static_cast<uint32_t>(boardHeight); ++y) {
        for (uint32_t x = 0; x < static_cast<uint32_t>(boardWidth); ++x) {
            const Particle* particle = grid->getParticle(x, y);
            // Metal attracts lightning only where the cell directly above is empty. Metal in the
            // top row has no cell above and is left out.
            if (particle != nullptr && particle->getType() == kMetal && y + 1 < static_cast<uint32_t>(boardHeight) &&
                grid->getParticle(x, y + 1) == nullptr) {
                rods.push_back(WeatherCell{static_cast<int32_t>(x), static_cast<int32_t>(y)});
            }
        }
    }
}

void WeatherField::randomStrike(bool flash)
{
    BoardView* camera = board != nullptr ? board->getCamera() : nullptr;
    if (camera == nullptr || boardWidth <= 0 || cloudColumns <= 0) {
        // Nothing on screen to strike.
        return;
    }
    const ViewRect view = camera->getVisibleRect();
    // At least 1, because the remainder by span below would otherwise divide by zero.
    const int32_t span = std::max(static_cast<int32_t>(view.right - view.left), 1);
    int64_t x =
        static_cast<int64_t>(view.left) + static_cast<int64_t>(0.5f * float(boardWidth)) + (qz::tools::rand() % span);
    // View coordinates have their origin at the middle of the board, hence the added half width.
    // With a width of 400 and a view from -100 to 100, x falls between 100 and 299. The clamp
    // covers views that reach past the board's edge.
    x = std::clamp<int64_t>(x, 0, boardWidth - 1);
    const int32_t column = static_cast<int32_t>(std::min<int64_t>(x, cloudColumns - 1));
    const int32_t y = boardHeight - cloudRows + cloudBottom[size_t(column)];
    strike(WeatherCell{static_cast<int32_t>(x), y}, std::nullopt, false);
    if (flash) {
        flashActive = true;
        flashDuration = 0.5f;
        flashTime = 0.0f;
    }
}

void WeatherField::strike(const WeatherCell& target, std::optional<WeatherCell> presetEnd, bool skipRods)
{
    std::optional<WeatherCell> end = presetEnd;
    if (!skipRods) {
        // Distances are compared squared in 64 bits, so 3 across and 4 down counts as 25 and
        // nothing overflows. The starting limit of 2^31 ignores rods more than about 46340 cells
        // away.
        int64_t best = int64_t(1) << 31;
        for (const WeatherCell& rod : rods) {
            if (!hasLineOfSight(target, rod)) {
                continue;
            }
            const int64_t dx = int64_t(rod.x) - target.x;
            const int64_t dy = int64_t(rod.y) - target.y;
            const int64_t d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                // A rod in sight replaces a preset end; the preset stands only when no rod
                // qualifies or rods are skipped.
                end = rod;
            }
        }
    }
    if (!end) {
        // Aims at the bottom row up to 5 columns to either side and stops at the last open point
        // before an obstacle.
        end = traceStrike(target, WeatherCell{target.x - 5 + qz::tools::rand() % 11, 0});
    }

    LightningBolt bolt;
    const Vec2f from{float(target.x), float(target.y)};
    const Vec2f to{float(end->x), float(end->y)};
    drawBolt(generateBolt(from, to), to, bolt);

    applyStrikeEffect(*end);
    bolts.push_back(std::move(bolt));
    playThunder();
}

void WeatherField::applyStrikeEffect(const WeatherCell& end)
{
    ElectroField* field = board != nullptr ? board->getElectroField() : nullptr;
    // Both coordinates must be above 0 so that the 3 by 3 scan never reaches -1, which would wrap
    // to a huge unsigned index. A strike in column 0 or row 0 therefore goes straight to heating.
    if (field != nullptr && end.x > 0 && end.y > 0) {
        const int64_t w = field->getWidth();
        const int64_t h = field->getHeight();
        for (int64_t r = int64_t(end.y) - 1; r <= int64_t(end.y) + 1; ++r) {
            for (int64_t c = int64_t(end.x) - 1; c <= int64_t(end.x) + 1; ++c) {
                if (c >= w || r >= h) {
                    continue;
                }
                if (field->getCell(uint32_t(c), uint32_t(r)) == ElectroCell::Conductor) {
                    // Only the first conductor found is powered, scanning from the lower left, and
                    // the return skips the heating.
                    field->setCell(uint32_t(c), uint32_t(r), ElectroCell::Head);
                    return;
                }
            }
        }
    }
    TemperatureBehaviour* temperature = board != nullptr ? board->getTemperature() : nullptr;
    if (temperature != nullptr && end.x >= 0 && end.y >= 0 && uint32_t(end.x) < temperature->getWidth() &&
        uint32_t(end.y) < temperature->getHeight()) {
        temperature->add(uint32_t(end.x), uint32_t(end.y), 1000.0f);
    }
}

// Two sounds let a new thunderclap start while the previous one fades. The swap makes the idle
// sound the current one; when both are still playing, the new strike adds no sound.
void WeatherField::playThunder()
{
    if (thunderA == nullptr) {
        thunderA = newSound(THUNDER_SOUND);
    }
    if (thunderB == nullptr) {
        thunderB = newSound(THUNDER_SOUND);
    }
    if (thunderA->isPlaying() && !thunderB->isPlaying()) {
        thunderA->setFadeOutDuration(1.0f);
        thunderA->stop();
        std::swap(thunderA, thunderB);
    }
    if (!thunderA->isPlaying()) {
        thunderA->playNow();
    }
}

bool WeatherField::isOpen(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= boardWidth || y >= boardHeight) {
        return false;
    }
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) {
        return true;
    }
    const Particle* particle = grid->getParticle(uint32_t(x), uint32_t(y));
    if (particle == nullptr) {
        return true;
    }
    // A particle without a descriptor counts as solid.
    const ParticleDescriptor* descriptor = particle->getDescriptor();
    return descriptor != nullptr && descriptor->hasProperty(ElementProperty::Gas);
}

WeatherCell WeatherField::walkLine(const WeatherCell& from, const WeatherCell& to, bool& reached) const
{
    reached = false;
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) {
        return from;
    }
    // Points left of or below the board wrap to huge cells, which the walker and the test
    // both take as beyond the board.
    LineWalker walker(*grid, CellCoord{static_cast<uint32_t>(from.x), static_cast<uint32_t>(from.y)},
                      CellCoord{static_cast<uint32_t>(to.x), static_cast<uint32_t>(to.y)});
    WeatherCell previous = from;
    for (;;) {
        const CellCoord cell = walker.cell();
        const WeatherCell point{static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y)};
        // The end is checked before the openness test, so the target cell itself may be solid.
        // Without this order no metal cell could ever be in sight.
        if (walker.isDone()) {
            reached = true;
            return point;
        }
        // The path needs a gap three cells wide. Cells outside the board are not open, so a point
        // in the first or last column counts as blocked.
        if (!isOpen(point.x - 1, point.y) || !isOpen(point.x, point.y) || !isOpen(point.x + 1, point.y)) {
            return previous;
        }
        previous = point;
        walker.advance();
    }
}

bool WeatherField::hasLineOfSight(const WeatherCell& from, const WeatherCell& to) const
{
    bool reached = false;
    walkLine(from, to, reached);
    return reached;
}

WeatherCell WeatherField::traceStrike(const WeatherCell& from, const WeatherCell& to) const
{
    bool reached = false;
    return walkLine(from, to, reached);
}

void WeatherField::clearBolts()
{
    bolts.clear();
}

// ---------------------------------------------------------------------------------------
// Copy and saving

bool WeatherField::copyTo(WeatherField* target)
{
    // Copying onto itself must stop here, since the end of the copy clears the target's bolts.
    if (target == nullptr || target == this) {
        return true;
    }
    target->humidity_state = humidity_state;
    target->humidity = humidity;
    target->smog = smog;
    target->acidSteam = acidSteam;
    target->acidRain = acidRain;
    target->raining = raining;
    target->thunderTimer = thunderTimer;
    target->rods = rods;
    target->flashActive = flashActive;
    target->flashTime = flashTime;
    target->flashDuration = flashDuration;
    target->flashValue = flashValue;
    target->boardWidth = boardWidth;
    target->boardHeight = boardHeight;

    target->cloudColumns = cloudColumns;
    target->cloudRows = cloudRows;
    target->noiseWidth = noiseWidth;
    target->noiseHeight = noiseHeight;
    target->cover = cover;
    target->brightnessLowerBound = brightnessLowerBound;
    target->brightnessUpperBound = brightnessUpperBound;
    target->timeScale = timeScale;
    target->softness = softness;
    target->brightness = brightness;
    target->scale = scale;
    target->changeSpeed = changeSpeed;
    target->badWeatherThreshold = badWeatherThreshold;
    target->badWeatherMaximum = badWeatherMaximum;
    target->cloudThreshold = cloudThreshold;
    target->cloudBottom = cloudBottom;
    target->noiseTable = noiseTable;
    // An existing target image is reused and must match in size. When this field has no image, the
    // target keeps the one it has.
    if (cloudImage) {
        if (!target->cloudImage) {
            target->cloudImage = DataTexture::create(cloudImage->getWidth(), cloudImage->getHeight());
        }
        cloudImage->copyTo(*target->cloudImage);
    }
    target->rainSound = rainSound;
    // Bolts own their images and cannot be copied, so the target starts with none instead of
    // keeping ones from its former state.
    target->clearBolts();
    return true;
}

JSONNode* WeatherField::serialize()
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("humidity", JSONNode::newNumber(humidity));
    node->addNodeToObject("smog", JSONNode::newNumber(smog));
    node->addNodeToObject("acidSteam", JSONNode::newNumber(acidSteam));
    node->addNodeToObject("enabled", JSONNode::newNumber(enabled ? 1 : 0));
    node->addNodeToObject("humidity_state", JSONNode::newNumber(humidity_state));
    return node;
}

// Missing entries fall back to 0, enabled and RAIN. Whether it is raining at this moment is
// neither saved nor reset here.
bool WeatherField::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return false;
    }
    humidity = static_cast<float>(numberOr(node, "humidity", 0.0));
    smog = static_cast<float>(numberOr(node, "smog", 0.0));
    const double acid = numberOr(node, "acidSteam", 0.0);
    // Clamped before the cast, because converting a number outside the integer's range is
    // undefined. A stored 1e12 becomes 2147483647, and a value that is not finite becomes 0.
    acidSteam = std::isfinite(acid) ? static_cast<int32_t>(std::clamp(acid, -2147483648.0, 2147483647.0)) : 0;
    const JSONNode* flag = node->get("enabled");
    // Only a numeric 0 disables the weather; a missing flag or one of another type leaves it on.
    enabled = !(flag != nullptr && flag->isNumber() && flag->as_double() == 0.0);
    const double state = numberOr(node, "humidity_state", double(RAIN));
    // A state that does not fit an unsigned number reads as one no step acts on.
    humidity_state =
        std::isfinite(state) && state >= 0.0 && state < 4294967296.0 ? static_cast<uint32_t>(state) : UINT32_MAX;
    // The acid store is kept, so the next startRain decides afresh whether the rain is acid.
    acidRain = false;
    return true;
}
