/*
 * Draws the mini-map texture as one quad, blended over whatever target is bound. init uploads the
 * fixed uniforms and looks up the two vertex locations; each frame, render asks the host for the
 * widget's area and has passvalues turn it into a quad, so a moved or resized widget needs no new
 * init.
 */
#include "render/passes/NavigationMapPass.h"

#include "math/Mat4.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/RenderHost.h"
#include "render/passes/PassGL.h"
#include "render/passes/PassValues.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

NavigationMapPass::~NavigationMapPass()
{
    passgl::releaseProgram(program);
}

void NavigationMapPass::init(GameRender& layer)
{
    program = passgl::loadProgram("texQuadScaled.vert", "texQuadScaled.frag");
    if (!layer.useProgram(program)) {
        return;
    }
    const cocos2d::Vec2 map = GameRender::extentOf(*layer.miniMapTexture);
    passgl::set1i(program, "CC_Texture1", 1);
    passgl::set2f(program, "u_uvSize", map.x, map.y);
    passgl::set2f(program, "u_uvPos", 0.0f, 0.0f);
    passgl::set1f(program, "u_opacity", 1.0f);
    vertexOffsetLocation = program->getUniformLocation("u_vertexOffset");
    vertexScaleLocation = program->getUniformLocation("u_vertexScale");
}

void NavigationMapPass::render(GameRender& layer)
{
    KRVCamera* camera = layer.getCamera();
    if (camera == nullptr || !layer.useProgram(program)) {
        return;
    }
    const KRVCamera::Viewport& view = camera->getViewport();
    passgl::bindTexture(1, layer.miniMapTexture->getTexture());
    layer.unitQuad.bind();
    // The orthographic projection is centred on the origin: a view 800 wide spans x from -400 to
    // 400. The quad's offset is therefore counted from the viewport's centre.
    cocos2d::Mat4 projection;
    cocos2d::Mat4::createOrthographic(view.width, view.height, 0.0f, 1.0f, &projection);
    passgl::setMatrices(program, projection);

    const RenderHost::MiniMapArea area = RenderHost::current().getMiniMapArea();
    const passvalues::MapQuad quad =
        passvalues::miniMapQuad(float(layer.miniMapTexture->getWidth()), float(layer.miniMapTexture->getHeight()),
                                area.centerX, area.centerY, area.width, area.height, view.width, view.height);
    program->setUniformLocationWith4f(vertexOffsetLocation, quad.offset.x, quad.offset.y, 0.0f, 0.0f);
    program->setUniformLocationWith4f(vertexScaleLocation, quad.size.x, quad.size.y, 1.0f, 1.0f);

    passgl::blend(true);
    // The source factor is one, so the picture's colour is added as it is, without being
    // multiplied by its alpha.
    passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    layer.unitQuad.drawAll();
    // bindTexture left unit 1 active; going back to unit 0 keeps later code that binds without
    // choosing a unit off the mini-map's unit.
    passgl::activeUnit(0);
    passgl::blend(false);
}
