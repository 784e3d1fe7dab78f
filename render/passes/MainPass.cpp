#include "render/passes/MainPass.h"

#include <cmath>

#include "base/Director.h"
#include "render/GameRender.h"
#include "render/RenderSettings.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

MainPass::~MainPass()
{
    passgl::releaseTexture(foregroundTexture);
    passgl::releaseProgram(mainProgram);
}

void MainPass::setForeground(const std::string& path)
{
    foregroundPath = path;
    passgl::releaseTexture(foregroundTexture);
    foregroundTexture = passgl::loadTexture(path, false);
}

void MainPass::advanceTimes(float dt)
{
    float whole = 0.0f;
    curlinessTime = std::modf(curlinessTime + dt / 6.283185307179586f, &whole);
    speedTime = std::modf(speedTime + dt * 0.1f, &whole);
}

void MainPass::init(GameRender& layer)
{
    foregroundPixelsPerCell = rendersettings::number("rendering/foreground-pix-per-particle", 4.0f);
    mainProgram = passgl::loadProgram("main.vert", "main.frag");
    if (layer.useProgram(mainProgram)) {
        const cocos2d::Vec2 grid = GameRender::extentOf(*layer.colorLayer);
        passgl::set2f(mainProgram, "u_gridUVSize", grid.x, grid.y);
    }
}

void MainPass::render(GameRender& layer)
{
    layer.boardMesh.bind();
    const unsigned remembered = passgl::boundTexture(0);
    if (!layer.isPaused()) {
        advanceTimes(layer.director->getDeltaTime());
    }
    // Into whatever framebuffer is bound: the scene's, which the entities pass leaves bound.
    if (layer.useProgram(mainProgram)) {
        passgl::setMatrices(mainProgram, layer.viewMatrix);
        passgl::bindTexture(1, layer.colorLayer->getTexture());
        passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        layer.boardMesh.drawAll();
    }
    passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    passgl::bindTexture(0, remembered);
}
