/*
 * Fills the aux target with the cell mask in one draw of the board mesh. Sizes and sampler units
 * are uploaded once in init and stay in the program, so each frame adds only the matrices and
 * textures. The sizes come from the colour layer as it stands at init, which must exist by then.
 */
#include "render/passes/MaskingPass.h"

#include "render/GameRender.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

MaskingPass::~MaskingPass()
{
    passgl::releaseProgram(program);
}

void MaskingPass::init(GameRender& layer)
{
    program = passgl::loadProgram("mask.vert", "mask.frag");
    if (!layer.useProgram(program)) {
        return;
    }
    const DataTexture& cells = *layer.colorLayer;
    const float storedWidth = float(cells.getStorageWidth());
    const float storedHeight = float(cells.getStorageHeight());
    const cocos2d::Vec2 grid = GameRender::extentOf(cells);
    for (int unit = 1; unit <= 3; ++unit) {
        passgl::set1i(program, ("CC_Texture" + std::to_string(unit)).c_str(), unit);
    }
    passgl::set2f(program, "u_gridUVSize", grid.x, grid.y);
    // One stored texel, measured over the storage size: 200 cells stored 256 wide give 1/256 here
    // but 1/200 for u_cellUVSize.
    passgl::set2f(program, "u_offsetX", 1.0f / storedWidth, 0.0f);
    passgl::set2f(program, "u_offsetY", 0.0f, 1.0f / storedHeight);
    passgl::set2f(program, "u_cellUVSize", 1.0f / float(cells.getWidth()), 1.0f / float(cells.getHeight()));
}

void MaskingPass::render(GameRender& layer)
{
    layer.boardMesh.bind();
    GameRender::bindTarget(layer.auxFramebuffer, *layer.auxTarget);
    // Cleared before the program check, so without a program the target is emptied instead of
    // keeping an old mask.
    glClear(GL_COLOR_BUFFER_BIT);
    passgl::blend(false);
    if (!layer.useProgram(program)) {
        return;
    }
    passgl::setMatrices(program, layer.viewMatrix);
    passgl::bindTexture(1, layer.colorLayer->getTexture());
    passgl::bindTexture(2, layer.materialLayer->getTexture());
    passgl::bindTexture(3, layer.effectLayer->getTexture());
    layer.boardMesh.drawAll();
}
