/*
 * Lets a particle pose as a copy element while it remembers the descriptor it came from. makeCopy
 * converts the particle, finds the new behaviour and gives it the original, whose looks it takes
 * on; a countdown begun by startTimer, loading or copying ends in turnToOriginal. An observer
 * hears either of the turning back or of the removal, with turningBack keeping the two apart. The
 * tornado variants add a state and flight by whole cells, and the fire variant also emits
 * particles and cooks the remembered element.
 */
#include "elements/CopyBehaviours.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

#include "elements/ParticleBehaviourRegistry.h"
#include "elements/ParticlePredicates.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

FakeCopyBehaviour* copyIn(Particle* particle)
{
    return particle != nullptr ? dynamic_cast<FakeCopyBehaviour*>(particle->getBehaviour()) : nullptr;
}

bool isCountingDown(const FakeCopyBehaviour& copy)
{
    // Used for both countdown fields, so a save holds the pair or neither.
    return copy.getOriginal() != nullptr && copy.getTimeToTurnToOriginal() > 0.0f;
}

bool readNumber(const JSONNode* node, const char* key, float& out)
{
    const JSONNode* value = node->get(key);
    // Missing, non-numeric, infinite and NaN values are refused, and the output is left untouched.
    if (value == nullptr || !value->isNumber() || !std::isfinite(value->as_double())) return false;
    out = static_cast<float>(value->as_double());
    return true;
}

} // namespace

FakeCopyBehaviour::FakeCopyBehaviour() : swapTest(&NoParticle::shared()) {}

void FakeCopyBehaviour::makeCopy(Particle* particle, const StringHash& copyType, ParticleObserver* observer)
{
    if (particle == nullptr || particle->descriptor == nullptr || particle->getGrid() == nullptr) return;
    const ParticleDescriptor* remembered = particle->descriptor;
    // Copies do not nest. A stone made a "TornadoCopy" and then a "FireTornadoCopy" still
    // remembers stone, since the original is passed on in place of the copy's own descriptor.
    // Asking for the type it already has changes nothing, not even the observer.
    if (remembered->hasProperty(ElementProperty::Fake)) {
        if (remembered->type == copyType) return;
        const FakeCopyBehaviour* copy = copyIn(particle);
        remembered = copy != nullptr ? copy->original : nullptr;
    }
    if (remembered == nullptr) return;
    if (!particle->getGrid()->convertParticle(particle, copyType)) return;
    // Looked up again because the conversion changes the particle's behaviour; the one read above
    // must not be used here.
    if (FakeCopyBehaviour* copy = copyIn(particle)) {
        copy->setOriginal(remembered);
        copy->observer = observer;
    }
}

void FakeCopyBehaviour::turnToOriginal(Particle* particle)
{
    FakeCopyBehaviour* copy = copyIn(particle);
    if (copy == nullptr || copy->original == nullptr || particle->getGrid() == nullptr) return;
    // Set before the conversion, so that an onRemoved call during it does not report a removal to
    // the observer.
    copy->turningBack = true;
    if (copy->observer != nullptr) {
        static const StringHash turned("TurnedToOriginal");
        copy->observer->onParticleEvent(turned, particle);
        copy->observer = nullptr;
    }
    // Taken by value while the copy is still there. After a successful conversion the old
    // behaviour is not touched; only a failed one resets the flag.
    const StringHash type = copy->original->type;
    if (!particle->getGrid()->convertParticle(particle, type)) copy->turningBack = false;
}

void FakeCopyBehaviour::setOriginal(const ParticleDescriptor* descriptor)
{
    original = descriptor;
    // A null descriptor clears the memory and leaves the looks alone.
    if (descriptor == nullptr || owner == nullptr) return;
    if (!descriptor->palette.empty()) {
        // The remainder picks the entry: a draw of 10 with 4 colours gives index 2. The test for
        // an empty palette also prevents a division by zero.
        owner->setColor(descriptor->palette[static_cast<size_t>(qz::tools::rand()) % descriptor->palette.size()]);
    }
    if (!descriptor->textureIndexes.empty()) {
        const auto& pairs = descriptor->textureIndexes;
        owner->setTextureIndexes(pairs[static_cast<size_t>(qz::tools::rand()) % pairs.size()]);
    }
    owner->setForegroundTexel(0, 0);
    owner->setTextureScale(descriptor->textureScale);
    // Clamped before narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
    owner->setMaskIndex(static_cast<uint8_t>(std::clamp(descriptor->maskIndex, 0, 255)));
    owner->setGlowStrength(descriptor->glowStrength);
    owner->setWaviness(descriptor->waviness);
    owner->setCurliness(descriptor->curliness);
    owner->setOcclusion(descriptor->occlusion);
    // The widest finite range, so that the copy does not change with temperature as the real
    // element may.
    owner->setThresholds(-FLT_MAX, FLT_MAX);
}

void FakeCopyBehaviour::setOriginalByName(const StringHash& type)
{
    // A null from the depot clears the memory here, whereas the loader in fieldTable skips it and
    // keeps what was there.
    setOriginal(ParticleDescriptorDepot::getInstance()->getDescriptor(type));
}

void FakeCopyBehaviour::startTimer(float seconds)
{
    timer = 0.0f;
    timeToTurnToOriginal = seconds;
    // The countdown advances only in update, so the cell must be awake for it to run. Zero or
    // negative seconds start none.
    wakeOwnCell();
}

void FakeCopyBehaviour::setup()
{
    original = nullptr;
    turningBack = false;
    // A negative length means that no countdown runs.
    timeToTurnToOriginal = -1.0f;
    timer = 0.0f;
    flightRemainder = Vec2f{0.0f, 0.0f};
}

// Returns true when no countdown is running. The output flag tells that time ran out while an
// original was remembered.
bool FakeCopyBehaviour::countdown(bool& turned)
{
    turned = false;
    if (!(timeToTurnToOriginal > 0.0f)) return true;
    timer += stepTime();
    // The comparison is strict: with a length of 1 and steps of 0.25 the timer equals 1 at the
    // fourth step, and the copy turns at the fifth.
    if (timeToTurnToOriginal < timer) {
        // Reset before turnToOriginal, because the conversion may replace this behaviour; after
        // that call only the local result is returned.
        timeToTurnToOriginal = -1.0f;
        timer = 0.0f;
        // A copy that remembers nothing ends its countdown quietly and stays.
        turned = original != nullptr;
        turnToOriginal(owner);
    }
    return false;
}

bool FakeCopyBehaviour::update()
{
    bool turned = false;
    return countdown(turned);
}

void FakeCopyBehaviour::flight()
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return;
    const float dt = stepTime();
    // Fractions of a cell are carried over. At a velocity of 30 and a step of 0.05 the sum is 1.5:
    // the particle moves 1 cell and keeps 0.5, so the next step moves it 2. Truncation treats
    // negative directions alike.
    flightRemainder.x += owner->velocity.x * dt;
    flightRemainder.y += owner->velocity.y * dt;
    const float ix = std::trunc(flightRemainder.x);
    const float iy = std::trunc(flightRemainder.y);
    if (ix == 0.0f && iy == 0.0f) return;
    flightRemainder.x -= ix;
    flightRemainder.y -= iy;
    // The whole cells are already taken off the remainder, so a blocked move is spent and does not
    // build up into a later jump.
    if (grid->moveParticleBy(owner, ix, iy)) return;
    // Signed 64-bit sums keep a target left of column 0 negative, where unsigned cell coordinates
    // would wrap to a huge value.
    const int64_t tx = static_cast<int64_t>(owner->cell.x) + static_cast<int64_t>(ix);
    const int64_t ty = static_cast<int64_t>(owner->cell.y) + static_cast<int64_t>(iy);
    const bool inside = tx >= 0 && ty >= 0 && tx < grid->getWidth() && ty < grid->getHeight();
    Particle* there =
        inside ? grid->getParticle(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty)) : grid->getOutside();
    if (inside && there == nullptr) {
        grid->moveParticleTo(owner, Vec2f{static_cast<float>(tx), static_cast<float>(ty)});
    } else if (swapTest != nullptr && swapTest->test(there) && inside) {
        grid->swapParticles(owner, there);
    }
}

void FakeCopyBehaviour::onRemoved()
{
    if (observer != nullptr && !turningBack) {
        ParticleObserver* watcher = observer;
        // Cleared before the call, so the observer cannot be told twice.
        observer = nullptr;
        watcher->onParticleRemoved(owner);
    }
}

const FieldTable* FakeCopyBehaviour::fieldTable() const
{
    using F = FakeCopyBehaviour;
    // The remembered element by name (a name no descriptor has leaves the copy remembering
    // nothing) and, while it runs, the countdown, whose pair deserialize reads.
    static const FieldTable table = FieldTable::of<F>(
        field::savedVia<F, std::string>(
            "original",
            [](const F& copy) { return copy.original != nullptr ? std::string(copy.original->type) : std::string(); },
            [](F& copy, const std::string& name) {
                if (const ParticleDescriptor* known = ParticleDescriptorDepot::getInstance()->getDescriptor(name))
                    copy.setOriginal(known);
            },
            std::string())
            .writtenWhen([](const F& copy) { return copy.original != nullptr; })
            .notCopied(),
        field::saved("timer", &F::timer).writtenWhen(isCountingDown).notRead().notCopied(),
        field::saved("timeToTurnToOriginal", &F::timeToTurnToOriginal)
            .writtenWhen(isCountingDown)
            .notRead()
            .notCopied(),
        field::copiedBy<F>([](const F& from, F& to) { from.copyCommon(to); }));
    return &table;
}

bool FakeCopyBehaviour::deserialize(const JSONNode* node)
{
    ParticleBehaviour::deserialize(node);
    if (node == nullptr || !node->isObject()) return true;
    // A copy saved without a running countdown turns back one second after loading.
    float savedTimer = 0.0f;
    float savedLength = 0.0f;
    // Both numbers are needed; one without the other counts as no saved countdown.
    if (readNumber(node, "timer", savedTimer) && readNumber(node, "timeToTurnToOriginal", savedLength)) {
        timer = savedTimer;
        timeToTurnToOriginal = savedLength;
    } else if (timeToTurnToOriginal < 0.0f) {
        timeToTurnToOriginal = 1.0f;
        timer = 0.0f;
    }
    return true;
}

void FakeCopyBehaviour::copyCommon(FakeCopyBehaviour& other) const
{
    if (original != nullptr) {
        // Picks colour and texture anew, so the duplicate may look different from its source.
        other.setOriginal(original);
        // Same rule as on loading: without a running countdown the duplicate gets one second.
        if (timeToTurnToOriginal < 0.0f) {
            other.timeToTurnToOriginal = 1.0f;
            other.timer = 0.0f;
        } else {
            other.timeToTurnToOriginal = timeToTurnToOriginal;
            other.timer = timer;
        }
    }
    other.flightRemainder = flightRemainder;
    // An observer follows the one particle it was given for, not its duplicates.
    other.observer = nullptr;
}

// --- Tornado copy -----------------------------------------------------------------------------

void TornadoCopyBehaviour::setState(int32_t value)
{
    // Setting the same state again does not run the hook, so entering a state acts once. The field
    // already holds the new value when the hook runs.
    if (value == state) return;
    state = value;
    onStateChanged(value);
}

bool TornadoCopyBehaviour::update()
{
    // Read before the countdown, which may convert the particle and end this behaviour; the return
    // value then needs only locals.
    const bool flying = state == kFlying;
    if (flying) flight();
    bool turned = false;
    const bool quiet = countdown(turned);
    return !flying && quiet;
}

const FieldTable* TornadoCopyBehaviour::fieldTable() const
{
    using T = TornadoCopyBehaviour;
    // A state is taken as a float and kept only while it is a plausible whole number.
    static const FieldTable table =
        FieldTable::extending<T>(FakeCopyBehaviour::fieldTable(),
                                 field::savedVia<T, double>(
                                     "state", [](const T& copy) { return static_cast<double>(copy.state); },
                                     [](T& copy, const double& value) {
                                         const float saved = static_cast<float>(value);
                                         // The limit lies below the largest int32_t, so the cast
                                         // is defined, and NaN fails the test; 2.7 loads as 2. The
                                         // field is written directly, so loading does not run
                                         // onStateChanged.
                                         if (std::fabs(saved) < 2.0e9f) copy.state = static_cast<int32_t>(saved);
                                     })
                                     .notCopied(),
                                 field::copied(&T::state));
    return &table;
}

// --- Fire tornado copy ------------------------------------------------------------------------

namespace {

// The bounds of the emission interval, read from the tweaks while they are not in order.
float shortestEmit = -1.0f;
float longestEmit = -1.0f;
// The columns tried for an emission, shuffled a little before each one.
std::array<int32_t, 3> emitColumns = {-1, 0, 1};

} // namespace

void FireTornadoCopyBehaviour::drawNextEmitTime()
{
    // A draw of 0 gives the shortest interval and 32767 the longest; with bounds 1 and 3, a draw
    // of 16383 gives about 2.
    nextEmitTime = static_cast<float>(qz::tools::rand()) / 32767.0f * (longestEmit - shortestEmit) + shortestEmit;
}

void FireTornadoCopyBehaviour::setup()
{
    TornadoCopyBehaviour::setup();
    // The bounds are shared by the fire copies and start equal, so the first setup reads the
    // tweaks. Later ones reuse them as long as they are in order.
    if (!(shortestEmit < longestEmit)) {
        shortestEmit = tweak(Tweak::FireTornadoMinEmitTime);
        longestEmit = tweak(Tweak::FireTornadoMaxEmitTime);
    }
    emitTimer = 0.0f;
    drawNextEmitTime();
}

void FireTornadoCopyBehaviour::emit()
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return;
    static const StringHash fire("Fire");
    static const StringHash smoke("Smoke");
    // About one emission in three is fire, the others smoke.
    const StringHash& element = static_cast<float>(qz::tools::rand()) / 32767.0f < 0.33f ? fire : smoke;
    const int a = qz::tools::rand() % 3;
    const int b = qz::tools::rand() % 3;
    // The order carries over to the next emission; equal draws leave it unchanged.
    std::swap(emitColumns[static_cast<size_t>(a)], emitColumns[static_cast<size_t>(b)]);
    for (int32_t offset : emitColumns) {
        // The offset -1 becomes 4294967295, and the unsigned sum wraps back: column 10 gives 9.
        const CellCoord cell{owner->cell.x + static_cast<uint32_t>(offset), owner->cell.y + 1};
        // The first column that accepts the particle ends the emission. If all three refuse, it is
        // lost, and the timer goes on as usual.
        if (grid->addParticle(cell, element) != nullptr) return;
    }
}

bool FireTornadoCopyBehaviour::update()
{
    emitTimer += stepTime();
    if (emitTimer > nextEmitTime) {
        emit();
        // Must come before the next draw, which overwrites the interval just spent. With an
        // interval of 0.5 and a timer at 0.6, 0.1 carries over.
        emitTimer -= nextEmitTime;
        drawNextEmitTime();
    }
    // Flight comes before the countdown, since turning back may end this behaviour.
    if (state == kFlying) flight();
    bool turned = false;
    countdown(turned);
    return false;
}

void FireTornadoCopyBehaviour::onStateChanged(int32_t value)
{
    if (value != kCooking || original == nullptr) return;
    static const std::pair<StringHash, StringHash> cooked[] = {
        {"Mud", "Soil"}, {"Stone", "Lava"}, {"Oil", "OilBurning"}, {"Ice", "Permafrost"}};
    for (const auto& [from, to] : cooked) {
        const ParticleDescriptor* result = ParticleDescriptorDepot::getInstance()->getDescriptor(to);
        // The particle stays a copy, and only what it will turn back into changes: a stone copy
        // ends as lava. The loop may run on after a match, because no result is the source of a
        // later pair. A result without a descriptor leaves the original uncooked.
        if (original != nullptr && original->type == from && result != nullptr) setOriginal(result);
    }
}

void registerCopyBehaviours()
{
    // A factory gives a copy that remembers nothing; makeCopy, loading or copyCommon supplies the
    // original afterwards.
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("FakeCopy", [] { return new FakeCopyBehaviour(); });
    r->registerFactory("TornadoCopy", [] { return new TornadoCopyBehaviour(); });
    r->registerFactory("FireTornadoCopy", [] { return new FireTornadoCopyBehaviour(); });
}
