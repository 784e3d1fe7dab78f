// The members of a world document around its board: "General" (the paused flag), "Camera"
// and the editor's "Locks", read by a game mode as a world from another player is read. The
// board is a small fixed one, so that the runs go to these members. Whatever they hold, the
// world loads, the camera ends with a finite place inside its zoom limits, and what the mode
// writes of them reads back the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "GameSupport.h"
#include "foundation/Device.h"
#include "foundation/JSONNode.h"
#include "modes/GameModeCreate.h"
#include "modes/GameModePlay.h"
#include "render/KRVCamera.h"
#include "world/WorldModel.h"

using qz::tools::JSONNode;

namespace {

bool finite(const cocos2d::Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void checkCamera(const KRVCamera& camera)
{
    if (!finite(camera.getPosition()) || !finite(camera.getTarget()) || !std::isfinite(camera.getSpeed()) ||
        !(camera.getZoom() >= camera.getMinZoom() && camera.getZoom() <= camera.getMaxZoom())) {
        std::abort(); // a world's camera must leave a usable view
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startGameData();
    device::setScreenSizeInPixels(1152.0f, 648.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::unique_ptr<JSONNode> document = fuzzsupport::parseDocument(data, size);
    if (!document || !document->isObject()) {
        return 0;
    }
    document->addNodeToObject("GameBoard", JSONNode::parse(R"({"size": {"width": 48, "height": 32}})"));

    WorldModel world;
    world.setTitle("Fuzz");
    world.setPlayOnly(size % 2 == 1);
    // The editor reads the locks as its configuration, the play modes as their rules.
    std::unique_ptr<GameMode> mode;
    if (size % 3 == 0) {
        mode = std::make_unique<GameModeCreate>();
    } else {
        mode = std::make_unique<GameModePuzzle>();
    }
    if (!mode->createGameBoard(1, 1) || !mode->loadDocument(world, *document) || mode->getCamera() == nullptr) {
        std::abort(); // the members around a good board never stop a world from loading
    }
    checkCamera(*mode->getCamera());

    // What the mode writes of them reads back the same.
    std::unique_ptr<JSONNode> written(JSONNode::newObject());
    written->addNodeToObject("General", JSONNode::newObject());
    written->get("General")->addNodeToObject("isPaused", JSONNode::newBool(mode->isPaused()));
    written->addNodeToObject("Camera", mode->getCamera()->serialize());
    for (const auto& [name, member] : mode->serializeLocks()) {
        written->addNodeToObject(name, member);
    }
    written->addNodeToObject("GameBoard", JSONNode::parse(R"({"size": {"width": 48, "height": 32}})"));
    const std::string text = JSONNode::toString(written.get());
    bool error = false;
    std::unique_ptr<JSONNode> again(JSONNode::parse(text, &error));
    auto* editor = dynamic_cast<GameModeCreate*>(mode.get());
    std::unique_ptr<GameMode> second;
    if (editor != nullptr) {
        second = std::make_unique<GameModeCreate>();
    } else {
        second = std::make_unique<GameModePuzzle>();
    }
    if (error || !again || !second->createGameBoard(1, 1) || !second->loadDocument(world, *again)) {
        std::abort();
    }
    checkCamera(*second->getCamera());
    if (second->isPaused() != mode->isPaused() || second->getCamera()->getZoom() != mode->getCamera()->getZoom()) {
        std::abort(); // the written members read back differently
    }
    if (editor != nullptr) {
        const auto* secondEditor = static_cast<const GameModeCreate*>(second.get());
        if (secondEditor->isWorldLocksUnlocking() != editor->isWorldLocksUnlocking() ||
            secondEditor->getWorldLockSet().getNames() != editor->getWorldLockSet().getNames()) {
            std::abort(); // the editor's lock configuration reads back differently
        }
    }
    second.reset();
    GameMode::setCurrent(nullptr);
    return 0;
}
