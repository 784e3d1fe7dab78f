/*
 * Binds a particle record to an element and keeps its grid informed of what changes. Giving a type
 * looks up the descriptor, builds the behaviour, copies the element's look into byte fields and
 * lets the behaviour set itself up last. Saving has two routes to one document, a direct text
 * writer and a node tree for values the writer does not take. Loading and copying work on a
 * particle that has its type already. The grid pointer may be null, and calls to the grid are then
 * skipped.
 */
#include "world/Particle.h"

#include <algorithm>
#include <cmath>

#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/ElementBands.h"
#include "world/ElementReach.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

// 0..1 stored as 0..255, truncated.
uint8_t unitToByte(float v)
{
    // Written as a negated test so that NaN also gives 0 and never reaches the cast. A value of
    // 0.5 gives 127.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(v * 255.0f);
}

// 0..255, truncated; a value that is not above 0 gives 0.
uint8_t clampToByte(float v)
{
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

const ParticleColor kMagenta{255, 0, 255, 255};

// A grid's pool makes hundreds of thousands of records: two cache lines each.
static_assert(sizeof(Particle) == 128, "a particle record takes 128 bytes");

// Saturates instead of dropping high bits: 70000 is kept as 65535, where a plain cast would leave
// 4464.
uint16_t sleepStepsKept(uint32_t steps)
{
    return static_cast<uint16_t>(std::min<uint32_t>(steps, UINT16_MAX));
}

} // namespace

// A behaviour built inside its particle's own room is only destroyed, since that memory belongs to
// the record; one built elsewhere is deleted. The owner is read first because the behaviour cannot
// be asked once it is destroyed.
void ParticleBehaviourRelease::operator()(ParticleBehaviour* behaviour) const noexcept
{
    const Particle* owner = behaviour->getParticle();
    if (owner != nullptr && reinterpret_cast<const unsigned char*>(behaviour) == owner->behaviourRoom) {
        behaviour->~ParticleBehaviour();
        return;
    }
    delete behaviour;
}

Particle::Particle() : physicsSleepSteps(sleepStepsKept(readPhysicsSleepSteps())) {}

Particle::Particle(ParticleGrid* ownerGrid, uint32_t sleepSteps)
    : grid(ownerGrid), physicsSleepSteps(sleepStepsKept(sleepSteps))
{
}

SpatialHashCell* Particle::getSpatialCell() const
{
    return ParticleGrid::spatialCellOf(this);
}

void Particle::setSpatialCell(SpatialHashCell* cellOwner)
{
    spatialIndex = cellOwner != nullptr ? cellOwner->index : kNoSpatialCell;
}

uint32_t Particle::getPoolIndex() const
{
    return grid != nullptr ? grid->getPool().indexOf(this) : 0;
}

// The grid is still told that the element has lost a particle, so it must be alive here. The
// behaviour goes in the body, while the record its release looks into is still whole.
Particle::~Particle()
{
    transition = 0;
    setDescriptor(nullptr);
    stillSteps = 0;
    behaviour.reset();
}

bool Particle::setType(const StringHash& name)
{
    return bindType(name, nullptr);
}

bool Particle::setType(const StringHash& name, const StringHash& variant)
{
    return bindType(name, &variant);
}

// Changes of element go through here, so that each one takes a particle from the old element's
// count and adds one to the new element's. Either side may be null, for a record bound for the
// first time or being cleared. Binding the same element again changes no count.
void Particle::setDescriptor(const ParticleDescriptor* element)
{
    if (element == descriptor) {
        return;
    }
    if (grid != nullptr) {
        grid->countElement(descriptor, -1);
        grid->countElement(element, 1);
    }
    descriptor = element;
    if (element != nullptr) {
        // The band the particle brings along now belongs to its new element too, whether it
        // was set before the element was bound or is set after.
        elementbands::narrow(element->index, lowThreshold, highThreshold);
    }
    if (grid != nullptr) {
        grid->noteElement(this);
    }
}

// The values replace the particle's own band and are also passed on to the band kept for its
// element. Without an element only the fields change, and setDescriptor() passes them on later.
void Particle::setThresholds(float low, float high)
{
    lowThreshold = low;
    highThreshold = high;
    if (descriptor != nullptr) {
        elementbands::narrow(descriptor->index, low, high);
    }
}

// Returns false in two different states: an unknown name leaves the descriptor null, while a known
// element for which no behaviour could be made leaves the descriptor bound.
bool Particle::bindType(const StringHash& name, const StringHash* variant)
{
    const ParticleDescriptor* element = ParticleDescriptorDepot::getInstance()->getDescriptor(name);
    if (element != nullptr) {
        // Opened before binding, so that the band of the element the record held before does
        // not narrow the new element's; the element's set-up narrows it again.
        setThresholds(-FLT_MAX, FLT_MAX);
    }
    setDescriptor(element);
    if (descriptor == nullptr) {
        return false;
    }
    // The old element object first: the new one may take its room in the record.
    behaviour.reset();
    // Offers the record's own room to the behaviour about to be created. The release later
    // compares addresses to learn whether the offer was taken.
    ParticleBehaviour::placeNextIn(behaviourRoom, sizeof(behaviourRoom));
    behaviour.reset(ParticleBehaviourRegistry::getInstance()->create(*descriptor));
    // Withdraws the offer whether or not it was used, so that a behaviour created later for
    // another particle is not placed in this record.
    ParticleBehaviour::placeNextIn(nullptr, 0);
    // Cleared before the early return because tellMoved() and restore() call the behaviour on the
    // strength of this flag, without a null check. It may be true only while a behaviour exists.
    hearsMoves = false;
    if (!behaviour) {
        return false;
    }
    // The release recognises a behaviour living in the record through its owner, so the owner is
    // set before anything else is done with it.
    behaviour->setOwner(this);
    hearsMoves = behaviour->hearsMoves();
    elementreach::note(descriptor->index, behaviour->stepsLocally());
    // Descriptors are checked at load, but a depot built by hand may still hold empty lists.
    if (!descriptor->palette.empty()) {
        // The colour is drawn before the texture pair. Adding, removing or swapping a draw changes
        // what later draws from the same generator give.
        color = descriptor->palette[static_cast<size_t>(qz::tools::rand()) % descriptor->palette.size()];
    }
    transX = false;
    pickTexture();
    foregroundTexel[0] = foregroundTexel[1] = foregroundTexel[2] = foregroundTexel[3] = 0;
    textureScale = unitToByte(descriptor->textureScale);
    waviness = unitToByte(descriptor->waviness);
    curliness = unitToByte(descriptor->curliness);
    occlusion = unitToByte(descriptor->occlusion);
    glowStrength = unitToByte(descriptor->glowStrength);
    // Only the low eight bits are kept, so an index of 257 becomes 1.
    maskIndex = static_cast<uint8_t>(descriptor->maskIndex & 0xFF);
    velocity = Vec2f{limitSpeed(descriptor->initialVel.x), limitSpeed(descriptor->initialVel.y)};
    // Velocity is written directly here, past setVelocity(), so the grid has to be told by hand.
    if (grid != nullptr) {
        grid->noteVelocity(this);
    }

    // A level of -1 means no transition look is showing; makeTransX() takes 0 and above as one it
    // must undo first.
    transitionLevel = -1;
    if (grid != nullptr) {
        grid->forgetLook(this);
    }
    stillSteps = 0;
    // Runs after the defaults above, so that they do not overwrite what the behaviour sets. With a
    // variant, configure() is called in place of setup().
    if (variant != nullptr) {
        behaviour->configure(*variant);
    } else {
        behaviour->setup();
    }
    return true;
}

// Without an element or any listed pair, the present texture bytes stay.
void Particle::pickTexture()
{
    if (descriptor == nullptr || descriptor->textureIndexes.empty()) {
        return;
    }
    const auto& pair =
        descriptor->textureIndexes[static_cast<size_t>(qz::tools::rand()) % descriptor->textureIndexes.size()];
    setTextureIndexes(pair);
}

void Particle::applyDescriptorTextureScale()
{
    if (descriptor != nullptr) {
        textureScale = unitToByte(descriptor->textureScale);
    }
}

// With keepState the position, velocity, colour and texture outlive the element; without it the
// record gets its blank values. The thresholds are left alone either way, as the next bindType()
// opens them.
void Particle::clearType(bool keepState)
{
    behaviour.reset();
    hearsMoves = false;
    setDescriptor(nullptr);
    transition = 0;
    stillSteps = 0;
    if (!keepState) {
        position = Vec2f{-1.0f, -1.0f};
        velocity = Vec2f{0.0f, 0.0f};
        color = kMagenta;
        // A record goes back to the pool with no look left from its element, so that which
        // record a new particle gets (workers take them in any order) changes nothing.
        textureIndexes[0] = textureIndexes[1] = 0;
        if (grid != nullptr) {
            grid->noteVelocity(this);
        }
    }
}

const StringHash& Particle::getType() const
{
    static const StringHash unset;
    return descriptor != nullptr ? descriptor->type : unset;
}

// Particles of one element type are compared further by their behaviour. A particle without an
// element is the same as nothing, itself included.
bool Particle::isSameAs(const Particle* other) const
{
    if (other == nullptr || descriptor == nullptr || other->descriptor == nullptr) {
        return false;
    }
    if (descriptor->type != other->descriptor->type || !behaviour) {
        return false;
    }
    return behaviour->isSameAs(other->behaviour.get());
}

bool Particle::isInView() const
{
    const CellRect* rect = grid != nullptr ? grid->getCameraRect() : nullptr;
    if (rect == nullptr) {
        return false;
    }
    // Widened to signed 64 bits because cells are unsigned and the rectangle is signed. Compared
    // as unsigned, a left edge of -3 would become 4294967293 and hide cell 0, while a wrapped cell
    // of 4294967295 must stay large and out of view.
    const int64_t x = cell.x;
    const int64_t y = cell.y;
    return rect->x0 <= x && x < rect->x1 && rect->y0 <= y && y < rect->y1;
}

void Particle::onTemperatureTransition(float t)
{
    if (behaviour) {
        behaviour->onTemperatureTransition(t);
    }
}

// The caller must have stored the new position already and must have checked that a behaviour
// exists, which hearsMoves being true guarantees.
void Particle::tellMoved(const Vec2f& old)
{
    behaviour->onMoved(old, position);
}

void Particle::setVelocity(float x, float y)
{
    velocity = filteredVelocity(x, y);
    if (grid != nullptr) {
        grid->noteVelocity(this);
    }
}

// The filter in setVelocity() sees the resulting sum, not the increment.
void Particle::addVelocity(float dx, float dy)
{
    setVelocity(velocity.x + dx, velocity.y + dy);
}

void Particle::setTextureIndexes(const std::pair<float, float>& pair)
{
    textureIndexes[0] = clampToByte(pair.first);
    textureIndexes[1] = clampToByte(pair.second);
}

void Particle::setTextureScale(float v)
{
    textureScale = unitToByte(v);
}

void Particle::setWaviness(float v)
{
    waviness = unitToByte(v);
}

void Particle::setCurliness(float v)
{
    curliness = unitToByte(v);
}

void Particle::setOcclusion(float v)
{
    occlusion = unitToByte(v);
}

void Particle::setGlowStrength(float v)
{
    glowStrength = unitToByte(v);
}

// Splits each coordinate in base 255, not 256: 1000 becomes 3 and 235, since 3 * 255 + 235 = 1000.
// The high part fits its byte up to a coordinate of 65279.
void Particle::setForegroundTexel(uint16_t u, uint16_t v)
{
    foregroundTexel[0] = static_cast<uint8_t>(u / 255);
    foregroundTexel[1] = static_cast<uint8_t>(u % 255);
    foregroundTexel[2] = static_cast<uint8_t>(v / 255);
    foregroundTexel[3] = static_cast<uint8_t>(v % 255);
}

// Freezes the texture by turning the cell's place in an 8 by 8 tile into a fixed offset and
// setting the scale to 0. With texture index 16 and column 21 the offset is 5 and the index
// becomes 21. The flag check at the top keeps a second call from doing any of this again.
void Particle::makeTransX()
{
    if (transX) {
        return;
    }
    // A running transition has put its own look in the texture bytes, so the element's scale and a
    // texture pair come back before the offset is added.
    if (transitionLevel >= 0) {
        transitionLevel = -1;
        applyDescriptorTextureScale();
        pickTexture();
    }
    if (grid != nullptr) {
        grid->forgetLook(this);
    }
    // A scale of 0 leaves nothing to freeze, and the particle stays unmarked.
    if (textureScale == 0) {
        return;
    }
    textureIndexes[0] = static_cast<uint8_t>(std::min<uint32_t>(255u, textureIndexes[0] + cell.x % 8u));
    textureIndexes[1] = static_cast<uint8_t>(std::min<uint32_t>(255u, textureIndexes[1] + cell.y % 8u));
    textureScale = 0;
    if (behaviour) {
        behaviour->onTextureFixed();
    }
    transX = true;
}

// The offset cannot be taken back, because the sum may have been capped at 255 and the pair it
// started from was not kept. A fresh pair is drawn instead, so the texture may differ from the one
// before freezing.
void Particle::clearTransX()
{
    if (!transX) {
        return;
    }
    if (grid != nullptr) {
        grid->forgetLook(this);
    }
    pickTexture();
    applyDescriptorTextureScale();
    if (behaviour) {
        behaviour->refresh();
    }
    transX = false;
}

// Gives no document through this call; toJSON() and appendText() produce the saved form.
JSONNode* Particle::serialize()
{
    return nullptr;
}

// Has to hold the same keys and values as appendRecordText(), which writes this document without a
// tree. A change to one needs the same change in the other.
JSONNode* Particle::toJSON() const
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("type", JSONNode::newString(getType().text()));
    JSONNode* pos = JSONNode::newArray();
    pos->addNodeToArray(JSONNode::newNumber(position.x));
    pos->addNodeToArray(JSONNode::newNumber(position.y));
    node->addNodeToObject("position", pos);
    node->addNodeToObject("color", qz::tools::json::writeColor4B(color));
    node->addNodeToObject("transXParticle", JSONNode::newNumber(transX ? 1 : 0));
    JSONNode* vel = JSONNode::newArray();
    vel->addNodeToArray(JSONNode::newNumber(velocity.x));
    vel->addNodeToArray(JSONNode::newNumber(velocity.y));
    node->addNodeToObject("velocity", vel);
    if (behaviour) {
        JSONNode* state = behaviour->serialize();
        if (state != nullptr && !state->isNull()) {
            node->addNodeToObject("behaviour", state);
        } else {
            // The tree did not take this node, so it is freed here; deleting null does nothing.
            delete state;
        }
    }
    return node;
}

namespace {

// Names the text carries as they are (no character the writer would escape).
bool isPlainName(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative; the cast puts them above 0x7F, so
        // they count as not plain.
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
    });
}

} // namespace

// An empty result stands for no state, and the writer then leaves out the behaviour key. Asking
// savesState() first avoids building a tree for nothing.
std::string Particle::stateText() const
{
    if (!behaviour || !behaviour->savesState()) {
        return {};
    }
    std::unique_ptr<JSONNode> state(behaviour->serialize());
    if (state == nullptr || state->isNull()) {
        return {};
    }
    std::string text = JSONNode::toString(state.get());
    text.pop_back(); // the line feed ends the whole text only
    return text;
}

// Infinite or NaN numbers and names that need escaping are refused here and left to the tree.
bool Particle::isPlainRecord(const RecordParts& parts, const std::string& name)
{
    // The colour's channels are whole numbers and always plain.
    return std::isfinite(parts.position.x) && std::isfinite(parts.position.y) && std::isfinite(parts.velocity.x) &&
           std::isfinite(parts.velocity.y) && isPlainName(name);
}

bool Particle::appendRecordText(std::string& out, const RecordParts& parts, const std::string& name,
                                const std::string& state, bool escaped)
{
    // The text the document tree would print, written straight out: keys in byte order, every
    // quote of it escaped when it goes inside a quoted text (numbers and plain names need none).
    struct Keys {
        // Each text also closes the value before it: the position key ends the colour array and
        // the type key brings the comma after the 0 or 1. Fields therefore cannot change places
        // without changing these texts.
        const char* behaviour;
        const char* color;
        const char* position;
        const char* fixedLook;
        const char* type;
        const char* velocity;
        const char* end;
    };
    static constexpr Keys kPlain{
        "\"behaviour\":",    "\"color\":[", "],\"position\":[", "],\"transXParticle\":", ",\"type\":\"",
        "\",\"velocity\":[", "]}\n"};
    static constexpr Keys kEscaped{"\\\"behaviour\\\":",
                                   "\\\"color\\\":[",
                                   "],\\\"position\\\":[",
                                   "],\\\"transXParticle\\\":",
                                   ",\\\"type\\\":\\\"",
                                   "\\\",\\\"velocity\\\":[",
                                   "]}\\n"};
    // Checked before anything is appended, so a false return leaves out untouched and the caller
    // can append the other form.
    if (!isPlainRecord(parts, name)) {
        return false;
    }
    const Keys& keys = escaped ? kEscaped : kPlain;
    out += '{';
    if (!state.empty()) {
        out += keys.behaviour;
        // The state is itself a document full of quotes, so it needs escaping once more when the
        // record goes inside a quoted text.
        if (escaped) {
            qz::tools::json::appendEscapedText(out, state.data(), state.size());
        } else {
            out += state;
        }
        out += ',';
    }
    using qz::tools::json::appendNumberText;
    out += keys.color;
    appendNumberText(out, parts.color.r);
    out += ',';
    appendNumberText(out, parts.color.g);
    out += ',';
    appendNumberText(out, parts.color.b);
    out += ',';
    appendNumberText(out, parts.color.a);
    out += keys.position;
    appendNumberText(out, parts.position.x);
    out += ',';
    appendNumberText(out, parts.position.y);
    out += keys.fixedLook;
    out += parts.transX ? '1' : '0';
    out += keys.type;
    out += name;
    out += keys.velocity;
    appendNumberText(out, parts.velocity.x);
    out += ',';
    appendNumberText(out, parts.velocity.y);
    // The closing text includes the line feed that ends a document; the escaped form writes it as
    // a backslash and an n.
    out += keys.end;
    return true;
}

void Particle::appendText(std::string& out) const
{
    if (!appendRecordText(out, recordParts(), getType().text(), stateText(), false)) {
        std::unique_ptr<JSONNode> node(toJSON());
        out += JSONNode::toString(node.get());
    }
}

std::string Particle::toText() const
{
    std::string text;
    appendText(text);
    return text;
}

// The saved type is not read here, so setType() must come first: without a behaviour the saved
// state is passed over and the result is still true. When the behaviour refuses its state the
// result is false, but position, colour and velocity have already been replaced.
bool Particle::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return false;
    }
    const Vec2f where = qz::tools::json::readVec2(node->get("position"), Vec2f{0.0f, 0.0f});
    const JSONNode* colorNode = node->get("color");
    const bool hasColor = colorNode != nullptr && colorNode->isArray();
    const ParticleColor saved = hasColor ? qz::tools::json::readColor4B(colorNode, color) : color;
    const JSONNode* trans = node->get("transXParticle");
    const bool fixedLook = trans != nullptr && trans->isNumber() && trans->as_double() != 0.0;
    const Vec2f speed = qz::tools::json::readVec2(node->get("velocity"), Vec2f{0.0f, 0.0f});
    // A null colour tells restore() to use the drawn one. The behaviour's state is read after this
    // call, so that restoring the look does not run over it.
    restore(where, hasColor ? &saved : nullptr, fixedLook, speed);

    const JSONNode* state = node->get("behaviour");
    if (state != nullptr && behaviour && !behaviour->deserialize(state)) {
        return false;
    }
    return true;
}

void Particle::restore(const Vec2f& where, const ParticleColor* savedColor, bool fixedLook, const Vec2f& speed)
{
    const Vec2f old = position;
    position = where;
    // The cell must be current before makeTransX() below, which takes its offset from it: column
    // 13.7 gives cell 13 and offset 5. A position of -1 wraps to 4294967295, outside the grid.
    cell = CellCoord{toCellIndex(position.x), toCellIndex(position.y)};
    if (hearsMoves) {
        behaviour->onMoved(old, position);
    }
    // The element's colour is drawn whether or not the record has its own.
    ParticleColor fallback = color;
    // Drawing in either case keeps the number of random draws independent of what the record
    // contains.
    if (descriptor != nullptr && !descriptor->palette.empty()) {
        fallback = descriptor->palette[static_cast<size_t>(qz::tools::rand()) % descriptor->palette.size()];
    }
    color = savedColor != nullptr ? *savedColor : fallback;
    if (fixedLook) {
        makeTransX();
    }
    // Saved speeds pass the same filter as any other, so the velocity may differ from the saved
    // one.
    setVelocity(speed.x, speed.y);
}

// Only the overload taking a particle copies anything.
bool Particle::copyTo(Copyable*)
{
    return false;
}

// The element is not copied, so the target needs its type beforehand. Cell and position are copied
// as values only; nothing here enters the target in a grid.
bool Particle::copyTo(Particle* other)
{
    if (other == nullptr || !behaviour) {
        return false;
    }
    // The behaviour goes first because it can refuse, and the target's fields below are then still
    // as they were.
    if (!behaviour->copyTo(other->behaviour.get())) {
        return false;
    }
    other->position = position;
    other->cell = cell;
    other->color = color;
    other->textureIndexes[0] = textureIndexes[0];
    other->textureIndexes[1] = textureIndexes[1];
    other->textureScale = textureScale;
    other->maskIndex = maskIndex;
    other->waviness = waviness;
    other->curliness = curliness;
    other->occlusion = occlusion;
    other->glowStrength = glowStrength;
    other->velocity = velocity;
    // The velocity was copied without the filter of setVelocity(), so the target's own grid is
    // told here.
    if (other->grid != nullptr) {
        other->grid->noteVelocity(other);
    }
    std::copy(std::begin(foregroundTexel), std::end(foregroundTexel), std::begin(other->foregroundTexel));
    // The copied bytes already hold the fixed look; the copy keeps the flag with them.
    if (transX && !other->transX) {
        other->transX = true;
        if (other->behaviour) {
            other->behaviour->onTextureFixed();
        }
    }
    return true;
}
