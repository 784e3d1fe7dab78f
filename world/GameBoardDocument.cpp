// The world document: the "GameBoard" object that holds one world.
#include <memory>

#include "elements/ElectroField.h"
#include "entities/EntityManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "world/BackgroundDepot.h"
#include "world/BoardHost.h"
#include "world/ForegroundImage.h"
#include "world/GameBoard.h"
#include "world/GlobalBehaviour.h"
#include "world/NumberConversion.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

using qz::tools::JSONNode;

namespace {

constexpr uint8_t kForegroundMaskIndex = 128;

ForegroundImageLoader& loaderSlot()
{
    static ForegroundImageLoader loader;
    return loader;
}

// A size member of the document as an unsigned number; missing and non-number members
// give 0 (refused later, like values past the range).
uint32_t readSizeMember(const JSONNode* size, const char* key)
{
    const JSONNode* member = size->isObject() ? size->get(key) : nullptr;
    if (member == nullptr || !member->isNumber()) {
        return 0;
    }
    return truncToUnsigned(member->as_double());
}

} // namespace

void setForegroundImageLoader(ForegroundImageLoader loader)
{
    loaderSlot() = std::move(loader);
}

const ForegroundImageLoader& getForegroundImageLoader()
{
    return loaderSlot();
}

// ---------------------------------------------------------------------------------------
// Writing

JSONNode* GameBoard::serialize()
{
    return writeDocument(nullptr);
}

JSONNode* GameBoard::serialize(qz::tools::json::TextHooks& hooks)
{
    return writeDocument(&hooks);
}

JSONNode* GameBoard::writeDocument(qz::tools::json::TextHooks* hooks)
{
    JSONNode* document = JSONNode::newObject();
    JSONNode* size = JSONNode::newObject();
    size->addNodeToObject("width", JSONNode::newNumber(grid ? grid->getWidth() : width));
    size->addNodeToObject("height", JSONNode::newNumber(grid ? grid->getHeight() : height));
    document->addNodeToObject("size", size);
    document->addNodeToObject("clock", clock.serialize());
    document->addNodeToObject("background", JSONNode::newString(background.key));
    if (hasForeground) {
        document->addNodeToObject("foreground", JSONNode::newString(foregroundName));
    }

    JSONNode* particles = JSONNode::newObject();
    if (grid && hooks != nullptr) {
        grid->writeParticles(*particles, *hooks);
    } else if (grid) {
        grid->writeParticles(*particles);
    } else {
        particles->addNodeToObject("particleFlat", JSONNode::newEmptyString());
    }
    document->addNodeToObject("particles", particles);
    document->addNodeToObject("entities", entityManager->serializeEntities());

    document->addNodeToObject("electroField", electroField ? electroField->serialize() : JSONNode::newObject());
    document->addNodeToObject("temperature", temperature ? temperature->serialize() : JSONNode::newObject());
    document->addNodeToObject("weather", weather ? weather->serialize() : JSONNode::newObject());

    if (!globalBehaviours.empty()) {
        JSONNode* behaviours = JSONNode::newObject();
        for (const auto& behaviour : globalBehaviours) {
            JSONNode* state = behaviour->serialize();
            if (state == nullptr || state->isNull()) {
                delete state;
                continue;
            }
            behaviours->addNodeToObject(behaviour->getName().text(), state);
        }
        document->addNodeToObject("globalBehaviours", behaviours);
    }

    JSONNode* countdown = JSONNode::newObject();
    countdown->addNodeToObject("countdownTotalTime", JSONNode::newNumber(countdownTotalTime));
    countdown->addNodeToObject("countdownRemainingTime", JSONNode::newNumber(countdownRemainingTime));
    countdown->addNodeToObject("isCountdownTimerRunning", JSONNode::newBool(isCountdownTimerRunning));
    document->addNodeToObject("countdownTimer", countdown);
    document->addNodeToObject("limitParticleSystems", JSONNode::newBool(limitParticleSystems));
    document->addNodeToObject("lutTableID", JSONNode::newString(lutTableID));
    return document;
}

// ---------------------------------------------------------------------------------------
// Reading

bool GameBoard::deserialize(const JSONNode* document)
{
    const JSONNode* size = document != nullptr && document->isObject() ? document->get("size") : nullptr;
    if (size == nullptr) {
        qz::tools::log("[GameBoard::deserialize] no size");
        return false;
    }
    const uint32_t w = readSizeMember(size, "width");
    const uint32_t h = adjustedHeight(w, readSizeMember(size, "height"));
    if (!isValidSize(w, h)) {
        qz::tools::log("[GameBoard::deserialize] invalid size %u x %u", w, h);
        return false;
    }
    if (!reset(w, h)) {
        return false; // more than a board may take here (logged)
    }

    const JSONNode* clockNode = document->get("clock");
    if (clockNode != nullptr && clockNode->isObject()) {
        clock.deserialize(clockNode);
    }
    readBackground(document->get("background"));

    if (const JSONNode* particles = document->get("particles")) {
        grid->readParticles(*particles);
    }
    if (const JSONNode* entities = document->get("entities")) {
        if (entities->isObject()) {
            entityManager->deserializeEntities(entities);
        }
    }
    if (const JSONNode* node = document->get("electroField")) {
        electroField->deserialize(node);
    }
    if (const JSONNode* node = document->get("temperature")) {
        temperature->deserialize(node);
    }
    if (const JSONNode* node = document->get("weather")) {
        weather->deserialize(node);
    }
    readGlobalBehaviours(document->get("globalBehaviours"));
    readCountdown(document->get("countdownTimer"));

    const JSONNode* limit = document->get("limitParticleSystems");
    if (limit != nullptr && limit->isNumber()) {
        limitParticleSystems = limit->as_double() != 0.0;
    }
    const JSONNode* lut = document->get("lutTableID");
    if (lut != nullptr && lut->isString()) {
        const std::string& name = lut->as_string();
        if (name == "LUTTableZombies") {
            lutTableID = DEFAULT_LUT_TABLE;
        } else if (qz::tools::strings::isSafeResourceName(name)) {
            lutTableID = name;
        } else {
            qz::tools::log("[GameBoard::deserialize] refused look-up table name");
        }
    }
    if (const JSONNode* foreground = document->get("foreground")) {
        readForeground(foreground->isString() ? foreground->as_string() : std::string());
    }
    return true;
}

void GameBoard::readBackground(const JSONNode* node)
{
    if (node == nullptr || !node->isString()) {
        return;
    }
    const std::string& name = node->as_string();
    if (name.empty()) {
        return; // written by a board that had no background of its own
    }
    if (!qz::tools::strings::isSafeResourceName(name)) {
        qz::tools::log("[GameBoard::deserialize] refused background name");
        return;
    }
    takeBackground(BackgroundDepot::getInstance().get(StringHash(name)));
}

void GameBoard::readGlobalBehaviours(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return;
    }
    for (const auto& [name, state] : node->as_object()) {
        if (getGlobalBehaviour(StringHash(name)) != nullptr) {
            continue; // one behaviour of a kind
        }
        std::unique_ptr<GlobalBehaviour> behaviour(createGlobalBehaviour(StringHash(name), this));
        if (behaviour && behaviour->deserialize(state)) {
            globalBehaviours.push_back(std::move(behaviour));
        }
    }
}

void GameBoard::readCountdown(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return;
    }
    const JSONNode* total = node->get("countdownTotalTime");
    const JSONNode* remaining = node->get("countdownRemainingTime");
    const JSONNode* running = node->get("isCountdownTimerRunning");
    if (total == nullptr || !total->isNumber() || remaining == nullptr || !remaining->isNumber() ||
        running == nullptr || !running->isNumber()) {
        qz::tools::log("[GameBoard::deserialize] incomplete countdown ignored");
        return;
    }
    const float totalValue = total->as_float();
    const float remainingValue = remaining->as_float();
    if (!std::isfinite(totalValue) || !std::isfinite(remainingValue)) {
        qz::tools::log("[GameBoard::deserialize] invalid countdown ignored");
        return;
    }
    countdownTotalTime = totalValue;
    countdownRemainingTime = remainingValue;
    isCountdownTimerRunning = running->as_double() != 0.0;
}

void GameBoard::readForeground(const std::string& name)
{
    hasForeground = true;
    foregroundName = name;
    if (!qz::tools::strings::isSafeResourceName(name)) {
        qz::tools::log("[GameBoard::deserialize] refused foreground name");
        hasForeground = false;
        return;
    }

    // A story level's pictures come from its campaign's layers: the host knows the folder.
    const std::string path = host->getLayerFolder() + name + "_FG.png";

    const ForegroundImageLoader& loader = getForegroundImageLoader();
    if (!loader) {
        // No image loader in this program (tools, tests): keep the foreground as it was
        // saved without marking the cells, so saving again loses nothing.
        return;
    }
    ForegroundImage image;
    if (!loader(path, image) || !image.hasPixels()) {
        hasForeground = false;
        return;
    }
    foregroundScale = image.width == powerOfTwoAtLeast(uint64_t(2) * width) ? 2 : 4;
    const uint32_t scale = static_cast<uint32_t>(foregroundScale);
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t y = 0; y < height; ++y) {
            Particle* particle = grid->getParticle(x, y);
            if (particle == nullptr) {
                continue;
            }
            const uint64_t px = uint64_t(scale) * x;
            const uint64_t py = uint64_t(scale) * y;
            // An image smaller than the board marks only the cells it covers.
            if (px >= image.width || py >= image.height) {
                continue;
            }
            if (image.alphaAt(static_cast<uint32_t>(px), static_cast<uint32_t>(py)) != 0) {
                particle->setForegroundTexel(static_cast<uint16_t>(px), static_cast<uint16_t>(py));
                particle->setMaskIndex(kForegroundMaskIndex);
            }
        }
    }
}
