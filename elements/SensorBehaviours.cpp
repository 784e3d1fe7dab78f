/*
 * Turns conditions on the board into bursts of electric power and game events. Edge sensors test
 * isSensing() in update() and swap the flags primed and triggered, so a condition that holds for
 * many steps acts once; the lever builds a latch on the same flags. Steady sensors are told
 * through switchOn() and switchOff() and count steps between bursts, and the laser pair adds a
 * mark that follow() brings into line with the on state. Subclasses supply the condition and the
 * kind, whose two events are posted at the switches.
 */
#include "elements/SensorBehaviours.h"

#include <cmath>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "entities/CategoryMask.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// A board coordinate truncated toward zero to a cell index; left of or below the board it
// is the first cell.
uint32_t cellIndexOf(float v)
{
    // Casting a negative float to an unsigned type is undefined in C++, so the sign is tested
    // first; a NaN fails the test too and gives 0.
    return v > 0.0f ? static_cast<uint32_t>(v) : 0u;
}

void powerAroundCell(const ParticleNeighbourhood& sensor, const Particle* owner)
{
    if (ElectroField* field = sensor.getElectroField()) field->powerNeighbours(owner->cell.x, owner->cell.y);
}

} // namespace

SensorKind::SensorKind(const std::string& kindWord)
    : word(kindWord), on(StringHash("sensorON_" + kindWord)), off(StringHash("sensorOFF_" + kindWord))
{
}

// --- the click ---------------------------------------------------------------------------------

SensorClick::~SensorClick()
{
    release();
}

void SensorClick::play(const Particle& sensor)
{
    // An unseen sensor neither makes the sound nor raises the count, but its burst and event still
    // happen, because the callers send those separately.
    if (!sensor.isInView()) return;
    if (sound == nullptr) {
        sound = qz::tools::SoundEngine::getInstance().createSound<qz::tools::SimpleSound>("");
        sound->load(SOUND);
    }
    sound->play();
    ++plays;
}

void SensorClick::release()
{
    if (sound == nullptr) return;
    qz::tools::SoundEngine::getInstance().destroySound(sound);
    // Cleared so that the destructor's release after onRemoved() returns early, and a later play()
    // makes a new sound.
    sound = nullptr;
}

// --- edge sensors ------------------------------------------------------------------------------

const FieldTable* SensorBehaviour::fieldTable() const
{
    // The saved key is spelled "primmed", unlike the member, and existing saves are matched by
    // that spelling.
    static const FieldTable table =
        FieldTable::of<SensorBehaviour>(field::saved("primmed", &SensorBehaviour::primed, false),
                                        field::saved("triggered", &SensorBehaviour::triggered, false));
    return &table;
}

void SensorBehaviour::powerAround()
{
    powerAroundCell(*this, owner);
}

void SensorBehaviour::announce(bool on)
{
    postGameEvent(on ? getKind().on : getKind().off);
}

bool SensorBehaviour::update()
{
    // Say the condition turns true at step 10 and false at step 25: step 10 sends the ON event,
    // step 25 the OFF event, and the steps between do nothing, because primed is already false
    // while isSensing() still holds.
    if (primed) {
        if (isSensing()) {
            powerAround();
            announce(true);
            playClick();
            primed = false;
            triggered = true;
        }
    } else if (triggered && !isSensing()) {
        powerAround();
        announce(false);
        playClick();
        primed = true;
        triggered = false;
    }
    return false;
}

void SensorBehaviour::onRemoved()
{
    click.release();
}

// --- temperature bands -------------------------------------------------------------------------

float TemperatureSensorBehaviour::wholeDegrees() const
{
    // 20.9 becomes 20 and -0.5 becomes 0; the band tests compare this number, not the raw
    // temperature.
    return std::trunc(cellTemperature());
}

bool VeryColdSensorBehaviour::isSensing()
{
    // A reading equal to the tweak counts: with a tweak of 5, 5.9 truncates to 5 and is sensed,
    // while 6 is not.
    return wholeDegrees() <= tweak(Tweak::VeryColdToCold);
}

const SensorKind& VeryColdSensorBehaviour::getKind() const
{
    // Built at the first call and shared by the sensors of this kind; it must stay static because
    // a reference to it is returned.
    static const SensorKind kind("VeryCold");
    return kind;
}

bool ColdSensorBehaviour::isSensing()
{
    const float t = wholeDegrees();
    // Open below and closed above, so the lower boundary belongs to the very cold band alone.
    return tweak(Tweak::VeryColdToCold) < t && t <= tweak(Tweak::ColdToNormal);
}

const SensorKind& ColdSensorBehaviour::getKind() const
{
    static const SensorKind kind("Cold");
    return kind;
}

bool NormalSensorBehaviour::isSensing()
{
    const float t = wholeDegrees();
    // Both ends are open, since the cold and hot bands take the boundaries. With tweaks of 10 and
    // 30, whole degrees 11 to 29 are normal.
    return tweak(Tweak::ColdToNormal) < t && t < tweak(Tweak::NormalToHot);
}

const SensorKind& NormalSensorBehaviour::getKind() const
{
    static const SensorKind kind("Normal");
    return kind;
}

bool HotSensorBehaviour::isSensing()
{
    const float t = wholeDegrees();
    // From here up the closed end is the lower one, so the bands meet without gap or overlap as
    // long as the tweaks ascend.
    return tweak(Tweak::NormalToHot) <= t && t < tweak(Tweak::HotToVeryHot);
}

const SensorKind& HotSensorBehaviour::getKind() const
{
    static const SensorKind kind("Hot");
    return kind;
}

bool VeryHotSensorBehaviour::isSensing()
{
    return wholeDegrees() >= tweak(Tweak::HotToVeryHot);
}

const SensorKind& VeryHotSensorBehaviour::getKind() const
{
    static const SensorKind kind("VeryHot");
    return kind;
}

// --- the hours of the day ----------------------------------------------------------------------

uint32_t ClockSensorBehaviour::hour() const
{
    const GameBoard* board = getBoard();
    // The 0 given without a board lies outside the dawn, noon and dusk ranges, so those sensors
    // stay off.
    return board != nullptr ? board->getClock().getHour() : 0u;
}

bool DawnSensorBehaviour::isSensing()
{
    // One unsigned comparison checks both ends: 7 gives 1 and passes, 8 gives 2 and fails, and 5
    // wraps round to 4294967295 and fails.
    return hour() - 6u <= 1u;
}

const SensorKind& DawnSensorBehaviour::getKind() const
{
    static const SensorKind kind("Dawn");
    return kind;
}

bool NoonSensorBehaviour::isSensing()
{
    return hour() - 12u <= 1u;
}

const SensorKind& NoonSensorBehaviour::getKind() const
{
    static const SensorKind kind("Noon");
    return kind;
}

bool DuskSensorBehaviour::isSensing()
{
    // The same wrapping test, three hours wide: 20 gives 2 and passes, 21 gives 3 and fails.
    return hour() - 18u <= 2u;
}

const SensorKind& DuskSensorBehaviour::getKind() const
{
    static const SensorKind kind("Dusk");
    return kind;
}

bool NightSensorBehaviour::isSensing()
{
    const GameBoard* board = getBoard();
    // The board is checked here instead of using hour(), whose fallback of 0 would read as an hour
    // of the night.
    return board != nullptr && board->getClock().isNight();
}

const SensorKind& NightSensorBehaviour::getKind() const
{
    static const SensorKind kind("Night");
    return kind;
}

// --- liquids -----------------------------------------------------------------------------------

bool LiquidSensorBehaviour::isSensing()
{
    for (const auto& d : kNeighbour8) {
        const Particle* p = neighbour(d[0], d[1]);
        // One fluid cell is enough; an empty cell or a particle without a descriptor is passed
        // over.
        if (p != nullptr && p->descriptor != nullptr && p->descriptor->props.test(ElementProperty::Fluid)) return true;
    }
    return false;
}

const SensorKind& LiquidSensorBehaviour::getKind() const
{
    static const SensorKind kind("Liquid");
    return kind;
}

// --- people ------------------------------------------------------------------------------------

bool HumanSensorBehaviour::isSensing()
{
    static const CategoryMask people = categories::HUMAN | categories::CONTROLLED | categories::GHOST;
    ParticleGrid* grid = getGrid();
    // Counts as nobody near, so a triggered sensor takes this for a release.
    if (grid == nullptr || grid->getWidth() == 0 || grid->getHeight() == 0) return false;
    const float x = static_cast<float>(owner->cell.x);
    const float y = static_cast<float>(owner->cell.y);
    // Left, right, below and above the sensor.
    const float probes[4][2] = {{x - 0.5f, y}, {x + 1.5f, y}, {x, y - 0.5f}, {x, y + 1.5f}};
    // For a sensor at cell (5, 5) the probes fall in cells (4, 5), (6, 5), (5, 4) and (5, 6). In
    // column 0 the left probe is -0.5, which cellIndexOf() turns into the sensor's own column.
    for (const auto& probe : probes) {
        for (const Entity* entity : grid->getEntitiesAt(cellIndexOf(probe[0]), cellIndexOf(probe[1]))) {
            if (entity->hasAnyCategory(people)) return true;
        }
    }
    return false;
}

bool HumanSensorBehaviour::update()
{
    // Differs from the base step on the falling edge, which only re-arms the sensor and posts the
    // OFF event. Someone standing beside it for 100 steps causes one burst.
    if (primed) {
        if (isSensing()) {
            powerAround();
            announce(true);
            primed = false;
            triggered = true;
            playClick();
        }
    } else if (triggered && !isSensing()) {
        primed = true;
        triggered = false;
        announce(false);
    }
    return false;
}

const SensorKind& HumanSensorBehaviour::getKind() const
{
    static const SensorKind kind("Human");
    return kind;
}

// --- the lever ---------------------------------------------------------------------------------

void LeverBehaviour::setup()
{
    // Only the position is reset; primed and triggered keep their values.
    state = false;
    showState();
}

bool LeverBehaviour::update()
{
    if (primed) {
        if (isSensing()) {
            primed = false;
            triggered = true;
            // Flips on the touch and not on the release: the first touch turns the lever on,
            // leaving keeps it on, the second touch turns it off. The events follow the touch, so
            // ON is posted even when the lever goes off.
            state = !state;
            announce(true);
        }
    } else if (triggered && !isSensing()) {
        primed = true;
        triggered = false;
        announce(false);
    }
    showState();
    // Runs after the flip, so the touch that turns the lever on already feeds the conductors in
    // the same step.
    if (state) powerAround();
    return false;
}

const FieldTable* LeverBehaviour::fieldTable() const
{
    using L = LeverBehaviour;
    // Only the lever's position is saved (a truncated number, 0 or missing for off); the
    // sensor's flags go with copies.
    static const FieldTable table =
        FieldTable::of<L>(field::savedVia<L, double>(
                              "state", [](const L& lever) { return lever.state ? 1.0 : 0.0; },
                              [](L& lever, const double& value) {
                                  // Truncation makes 0.7 read as off, while 1 and -1 read as on.
                                  lever.state = std::trunc(value) != 0.0;
                                  lever.showState();
                              },
                              0.0)
                              .notCopied(),
                          field::copied(&L::primed), field::copied(&L::triggered), field::copied(&L::state));
    return &table;
}

const SensorKind& LeverBehaviour::getKind() const
{
    static const SensorKind kind("Lever");
    return kind;
}

// --- sensors switched from outside -------------------------------------------------------------

void SteadySensorBehaviour::configure(const StringHash&)
{
    setup();
}

void SteadySensorBehaviour::setup()
{
    count = 0;
    period = 6;
    on = false;
    setTexture(0);
}

void SteadySensorBehaviour::onRemoved()
{
    click.release();
}

void SteadySensorBehaviour::switchOn()
{
    // A repeated call must not restart the count, or a sensor switched on at every step would
    // never reach its period.
    if (on) return;
    on = true;
    // From 0 the sixth tick sends the first burst; from the detector's 4 the second tick does.
    // Later bursts come every sixth tick either way.
    count = getStartCount();
    // LaserSensorBehaviour::update() returns true while off, so its cell may be at rest and has to
    // be woken to be stepped again.
    wakeOwnCell();
    setTexture(1);
    click.play(*owner);
    postGameEvent(getKind().on);
}

void SteadySensorBehaviour::switchOff()
{
    if (!on) return;
    on = false;
    setTexture(0);
    postGameEvent(getKind().off);
}

void SteadySensorBehaviour::tick()
{
    if (!on) return;
    // The test is for equality, so the start count has to lie below the period; a higher one would
    // run past it.
    if (++count == period) {
        powerAroundCell(*this, owner);
        count = 0;
    }
}

void LaserSensorBaseBehaviour::setup()
{
    SteadySensorBehaviour::setup();
    // Leaves hit equal to on, so the next follow() switches nothing.
    hit = false;
}

void LaserSensorBaseBehaviour::switchOn()
{
    SteadySensorBehaviour::switchOn();
    // Set even when the base call returned early because the sensor was on already; this is how
    // repeated calls keep a laser sensor lit.
    hit = true;
}

void LaserSensorBaseBehaviour::switchOff()
{
    SteadySensorBehaviour::switchOff();
    hit = false;
}

void LaserSensorBaseBehaviour::follow()
{
    // Agreement means nothing to do; otherwise the virtual switch brings on, and with it the
    // texture and the event, to the mark.
    if (hit == on) return;
    if (hit) {
        switchOn();
    } else {
        switchOff();
    }
}

bool LaserSensorBehaviour::update()
{
    follow();
    // Cleared after follow(), because a switch-on inside it sets the mark again. Unless switchOn()
    // is called before the next step, that step finds hit false and on true and switches off.
    hit = false;
    tick();
    // Quiet while off; switchOn() wakes the cell.
    return !on;
}

const SensorKind& LaserSensorBehaviour::getKind() const
{
    static const SensorKind kind("Laser");
    return kind;
}

bool DetectorBehaviour::update()
{
    follow();
    // The reverse of the laser sensor: the mark is set here and switchOff() clears it. After
    // setup() the first step only sets the mark, the second switches on and counts to 5, and the
    // third sends the first burst.
    hit = true;
    tick();
    // Not quiet even while off, because a step of its own has to notice that no ray cleared the
    // mark.
    return false;
}

const SensorKind& DetectorBehaviour::getKind() const
{
    static const SensorKind kind("Detector");
    return kind;
}

void registerSensorBehaviours()
{
    // These names are the registry's keys and differ from the kind words in the events:
    // "ColdSensor" here, "Cold" there.
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("VeryColdSensor", [] { return new VeryColdSensorBehaviour(); });
    r->registerFactory("ColdSensor", [] { return new ColdSensorBehaviour(); });
    r->registerFactory("NormalSensor", [] { return new NormalSensorBehaviour(); });
    r->registerFactory("HotSensor", [] { return new HotSensorBehaviour(); });
    r->registerFactory("VeryHotSensor", [] { return new VeryHotSensorBehaviour(); });
    r->registerFactory("DawnSensor", [] { return new DawnSensorBehaviour(); });
    r->registerFactory("NoonSensor", [] { return new NoonSensorBehaviour(); });
    r->registerFactory("DuskSensor", [] { return new DuskSensorBehaviour(); });
    r->registerFactory("NightSensor", [] { return new NightSensorBehaviour(); });
    r->registerFactory("LiquidSensor", [] { return new LiquidSensorBehaviour(); });
    r->registerFactory("HumanSensor", [] { return new HumanSensorBehaviour(); });
    r->registerFactory("Lever", [] { return new LeverBehaviour(); });
    r->registerFactory("LaserSensor", [] { return new LaserSensorBehaviour(); });
    r->registerFactory("Detector", [] { return new DetectorBehaviour(); });
}
