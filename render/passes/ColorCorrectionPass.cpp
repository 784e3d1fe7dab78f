/*
 * Sends the swap target's picture through a colour table and writes the result to the scene
 * framebuffer. Loading, clock arithmetic and drawing are kept apart: init picks the first table
 * and sets the uniforms that stay fixed, and render swaps the table when the board's name changes,
 * then asks blendFor for this frame's two table indices and weight. The remembered board name ties
 * init and render together, so init has to come first.
 */
#include "render/passes/ColorCorrectionPass.h"

#include <cmath>

#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"
#include "world/GameClock.h"

namespace {

const char* const kRenderingFolder = "GameResources/Graphics/Rendering/";

} // namespace

ColorCorrectionPass::~ColorCorrectionPass()
{
    texturefile::release(lookupTexture);
    passgl::releaseProgram(program);
}

void ColorCorrectionPass::setLookupTexture(const std::string& name)
{
    std::string chosen = name;
    if (!qz::tools::strings::isSafeResourceName(chosen) || chosen.find('/') != std::string::npos) {
        qz::tools::log("[ColorCorrectionPass::setLookupTexture] refused table name, using %s", DEFAULT_TABLE);
        chosen = DEFAULT_TABLE;
    }
    // The old picture is released before the new one loads, so a pointer taken earlier from
    // getLookupTexture must not be kept across this call.
    texturefile::release(lookupTexture);
    lookupName = chosen;
    lookupTexture = texturefile::load(std::string(kRenderingFolder) + chosen + ".png", true);
}

ColorCorrectionPass::ClockBlend ColorCorrectionPass::blendFor(const GameClock& clock)
{
    ClockBlend blend;
    const float states = float(clock.getStates());
    const float state = float(clock.getState());
    blend.fromIndex = state;
    // The modulo lets the last state blend back into the first: with 4 states, state 3 gives 4 mod
    // 4 = 0.
    blend.toIndex = states > 0.0f ? std::fmod(state + 1.0f, states) : 0.0f;
    const float length = clock.getStateLength();
    // Elapsed time counts from the start of the cycle, so subtracting the state leaves the part
    // within it: time 34, length 10 and state 3 give 3.4 - 3 = 0.4.
    blend.weight = length > 0.0f ? clock.getTimeAcc() / length - state : 0.0f;
    return blend;
}

void ColorCorrectionPass::init(GameRender& layer)
{
    GameBoard* board = layer.getBoard();
    boardTable = board != nullptr ? board->getLutTableID() : std::string(DEFAULT_TABLE);
    setLookupTexture(boardTable);
    program = passgl::loadProgram("colorCorrect.vert", "colorCorrect.frag");
    if (!layer.useProgram(program)) {
        return;
    }
    const cocos2d::Vec2 scene = GameRender::extentOf(*layer.sceneTarget);
    const cocos2d::Vec2 lightMap = GameRender::extentOf(*layer.lightMapTarget);
    passgl::set2f(program, "u_uvSize", scene.x, scene.y);
    passgl::set2f(program, "u_vertexScale", 1.0f, 1.0f);
    passgl::set2f(program, "u_lightMapUVSize", lightMap.x, lightMap.y);
    passgl::set2f(program, "u_gridHalf", float(layer.boardWidth) * 0.5f, float(layer.boardHeight) * 0.5f);
}

void ColorCorrectionPass::render(GameRender& layer)
{
    GameBoard* board = layer.getBoard();
    // Compares the board's raw name, not lookupName. A refused name therefore loads the default
    // once instead of reloading and logging every frame.
    if (board != nullptr && board->getLutTableID() != boardTable) {
        boardTable = board->getLutTableID();
        setLookupTexture(boardTable);
    }
    // Unit 0 is needed for the light map below, so its texture is remembered here and put back at
    // the end, even when the program cannot be used.
    const unsigned remembered = passgl::boundTexture(0);
    layer.screenQuad.bind();
    glBindFramebuffer(GL_FRAMEBUFFER, layer.sceneFramebuffer);
    if (layer.useProgram(program)) {
        const ClockBlend blend = board != nullptr ? blendFor(board->getClock()) : ClockBlend{};
        passgl::set1f(program, "u_fromIndex", blend.fromIndex);
        passgl::set1f(program, "u_toIndex", blend.toIndex);
        passgl::set1f(program, "u_weight", blend.weight);
        passgl::bindTexture(1, layer.swapTarget->getTexture());
        passgl::bindTexture(2, lookupTexture);
        passgl::bindTexture(3, layer.glowTarget->getTexture());
        passgl::bindTexture(0, layer.lightMapTarget->getTexture());
        passgl::setFiltering(layer.lightMapTarget->getTexture()->getName(), false);
        passgl::setMatrices(program, layer.inverseViewMatrix);
        // Without blending, the mapped colours replace the target's pixels instead of mixing with
        // them.
        passgl::blend(false);
        layer.screenQuad.drawAll();
        passgl::blend(true);
    }
    passgl::bindTexture(0, remembered);
}
