/*
 * Draws the cell grid into the scene, then lays the foreground picture over it, and from the same
 * cell data fills the occlusion image and the glow image. Sizes that follow from the grid and the
 * atlas are worked out once in init and stored in the programs as uniforms, while render sends the
 * matrices, the running times and the foreground scale. The steps of render depend on their order,
 * because framebuffer, blend mode, bound mesh and texture units carry over from one draw to the
 * next. The sampler numbers set in init must match the units that render binds.
 */
#include "render/passes/MainPass.h"

#include <cmath>

#include "base/Director.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/RenderSettings.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"

// The pass owns the two textures and six programs it loaded. The data textures, targets and
// framebuffers it draws with are reached through the layer and are not released here.
MainPass::~MainPass()
{
    texturefile::release(atlasTexture);
    texturefile::release(foregroundTexture);
    passgl::releaseProgram(mainProgram);
    passgl::releaseProgram(texturedProgram);
    passgl::releaseProgram(foregroundProgram);
    passgl::releaseProgram(texturedOcclusionProgram);
    passgl::releaseProgram(gridOcclusionProgram);
    passgl::releaseProgram(emissiveProgram);
}

void MainPass::setForeground(const std::string& path)
{
    // The old picture is released before the new one is loaded, so setting the same path again
    // reloads it. If the load yields null, render skips the foreground draw.
    foregroundPath = path;
    texturefile::release(foregroundTexture);
    foregroundTexture = texturefile::load(path, false);
}

void MainPass::advanceTimes(float dt)
{
    // modf keeps only the fraction, so with a non-negative dt both times stay in 0 .. 1 and lose
    // no float precision over a long session. The first wraps every 2π seconds, the second every
    // 10: speedTime 0.95 with dt 1 becomes 1.05, stored as 0.05.
    float whole = 0.0f;
    curlinessTime = std::modf(curlinessTime + dt / 6.283185307179586f, &whole);
    speedTime = std::modf(speedTime + dt * 0.1f, &whole);
}

// Pure arithmetic, with no GL calls. w and h are the grid's cells, ws and hs the sides of its
// storage, aw and ah the atlas's content size, pw and ph its full texture size, c and a the cell
// and area sizes in atlas pixels.
MainPass::AtlasUniforms MainPass::atlasUniforms(float w, float h, float ws, float hs, float aw, float ah, float pw,
                                                float ph, float c, float a)
{
    AtlasUniforms u{};
    // The part of the storage that the grid fills: 600 cells in a storage 1024 wide give about
    // 0.586. cellUVSize below is a fraction of the grid instead, so it needs this factor before it
    // can step through the storage.
    u.gridUVSize[0] = w / ws;
    u.gridUVSize[1] = h / hs;
    u.cellUVSize[0] = 1.0f / w;
    u.cellUVSize[1] = 1.0f / h;
    u.detailUVSize[0] = c / aw;
    u.detailUVSize[1] = c / ah;
    u.detailPixelUVSize[0] = 1.0f / pw;
    u.detailPixelUVSize[1] = 1.0f / ph;
    u.detailAreaUVSize[0] = a / pw;
    u.detailAreaUVSize[1] = a / ph;
    u.detailAreaScale[0] = a / hs;
    u.detailAreaScale[1] = a / hs;
    // Whole quotients of the power-of-two sides.
    const unsigned wide = unsigned(ws);
    const unsigned high = unsigned(hs);
    // Only x is corrected for the storage's shape, y stays 1. A storage of 1024 by 512 gives 2,
    // one of 512 by 1024 gives 0.5, and a square one goes through the else branch and gives 1. The
    // zero checks keep the integer divisions from trapping.
    if (high < wide) {
        u.detailAreaUVMul[0] = float(high != 0 ? wide / high : 1u);
    } else {
        const unsigned ratio = wide != 0 ? high / wide : 1u;
        u.detailAreaUVMul[0] = 1.0f / float(ratio != 0 ? ratio : 1u);
    }
    u.detailAreaUVMul[1] = 1.0f;
    // How many atlas widths and heights the whole grid spans at c pixels a cell: 600 cells of 16
    // pixels over an atlas 2048 wide give 4.6875.
    u.gridToDetailRatio[0] = c * w / aw;
    u.gridToDetailRatio[1] = c * h / ah;
    return u;
}

void MainPass::init(GameRender& layer)
{
    atlasTexture = texturefile::load(ATLAS_PATH, false);
    const float cellSize = rendersettings::number("rendering/texture-atlas-cell-size", 1.0f);
    const float areaSize = rendersettings::number("rendering/texture-atlas-area-size", 1.0f);
    foregroundPixelsPerCell = rendersettings::number("rendering/foreground-pix-per-particle", 4.0f);

    mainProgram = passgl::loadProgram("main.vert", "main.frag");
    texturedProgram = passgl::loadProgram("main.vert", "mainTextured.frag");
    foregroundProgram = passgl::loadProgram("main.vert", "mainForeground.frag");
    texturedOcclusionProgram = passgl::loadProgram("main.vert", "mainTexturedOcclusion.frag");
    gridOcclusionProgram = passgl::loadProgram("simple.vert", "mainTexturedGridOcclusion.frag");
    emissiveProgram = passgl::loadProgram("main.vert", "mainEmissive.frag");

    const DataTexture& grid = *layer.colorLayer;
    const float w = float(grid.getWidth());
    const float h = float(grid.getHeight());
    const float ws = float(grid.getStorageWidth());
    const float hs = float(grid.getStorageHeight());
    // Without an atlas the sizes fall back to 1, which keeps the divisions in atlasUniforms
    // finite. Content size and pixel size are read separately because a texture can be larger than
    // the picture it holds.
    const float aw = atlasTexture != nullptr ? atlasTexture->getContentSizeInPixels().width : 1.0f;
    const float ah = atlasTexture != nullptr ? atlasTexture->getContentSizeInPixels().height : 1.0f;
    const float pw = atlasTexture != nullptr ? float(atlasTexture->getPixelsWide()) : 1.0f;
    const float ph = atlasTexture != nullptr ? float(atlasTexture->getPixelsHigh()) : 1.0f;
    const AtlasUniforms u = atlasUniforms(w, h, ws, hs, aw, ah, pw, ph, cellSize, areaSize);

    // Uniform values belong to the program in use, so each block makes its program current first
    // and is skipped when that fails. The values persist in the program, and render doesn't send
    // them again: a change of grid or atlas size needs them set anew.
    if (layer.useProgram(gridOcclusionProgram)) {
        const cocos2d::Vec2 occlusion = GameRender::extentOf(*layer.occlusionTarget);
        passgl::set2f(gridOcclusionProgram, "u_uvSize", occlusion.x, occlusion.y);
        passgl::set2f(gridOcclusionProgram, "u_vertexScale", 1.0f, 1.0f);
        passgl::set1i(gridOcclusionProgram, "CC_Texture1", 1);
    }
    if (layer.useProgram(mainProgram)) {
        passgl::set2f(mainProgram, "u_gridUVSize", u.gridUVSize[0], u.gridUVSize[1]);
        // The flat grid finds a cell's neighbour below with it (loose grains, main.frag).
        passgl::set2f(mainProgram, "u_cellUVSize", u.cellUVSize[0], u.cellUVSize[1]);
        passgl::set1i(mainProgram, "CC_Texture1", 1);
    }
    if (layer.useProgram(emissiveProgram)) {
        passgl::set2f(emissiveProgram, "u_gridUVSize", u.gridUVSize[0], u.gridUVSize[1]);
        passgl::set2f(emissiveProgram, "u_cellUVSize", u.cellUVSize[0], u.cellUVSize[1]);
        passgl::set1i(emissiveProgram, "CC_Texture1", 1);
        passgl::set1i(emissiveProgram, "CC_Texture2", 2);
    }
    if (layer.useProgram(texturedProgram)) {
        cocos2d::GLProgram* p = texturedProgram;
        passgl::set2f(p, "u_cellUVSize", u.cellUVSize[0], u.cellUVSize[1]);
        passgl::set2f(p, "u_detailUVSize", u.detailUVSize[0], u.detailUVSize[1]);
        passgl::set2f(p, "u_detailPixelUVSize", u.detailPixelUVSize[0], u.detailPixelUVSize[1]);
        passgl::set2f(p, "u_detailAreaUVSize", u.detailAreaUVSize[0], u.detailAreaUVSize[1]);
        passgl::set2f(p, "u_detailAreaScale", u.detailAreaScale[0], u.detailAreaScale[1]);
        passgl::set2f(p, "u_detailAreaUVMul", u.detailAreaUVMul[0], u.detailAreaUVMul[1]);
        passgl::set2f(p, "u_gridUVSize", u.gridUVSize[0], u.gridUVSize[1]);
        passgl::set2f(p, "u_gridToDetailRatio", u.gridToDetailRatio[0], u.gridToDetailRatio[1]);
        passgl::set1i(p, "CC_Texture0", 0);
        passgl::set1i(p, "CC_Texture1", 1);
        passgl::set1i(p, "CC_Texture2", 2);
        passgl::set1i(p, "CC_Texture3", 3);
        passgl::set1i(p, "CC_Texture4", 4);
        // Locations are looked up once here for the values that change from frame to frame.
        timeCurlinessLocation = p->getUniformLocation("u_timeCurliness");
        timeSpeedLocation = p->getUniformLocation("u_timeSpeed");
    }
    if (layer.useProgram(foregroundProgram)) {
        passgl::set2f(foregroundProgram, "u_gridUVSize", u.gridUVSize[0], u.gridUVSize[1]);
        passgl::set2f(foregroundProgram, "u_cellSize", u.cellUVSize[0], u.cellUVSize[1]);
        passgl::set1i(foregroundProgram, "CC_Texture1", 1);
        passgl::set1i(foregroundProgram, "CC_Texture3", 3);
        foregroundCellSizeLocation = foregroundProgram->getUniformLocation("u_foregroundCellSize");
        textureSizeLocation = foregroundProgram->getUniformLocation("u_textureSize");
    }
    if (layer.useProgram(texturedOcclusionProgram)) {
        passgl::set2f(texturedOcclusionProgram, "u_gridUVSize", u.gridUVSize[0], u.gridUVSize[1]);
        passgl::set1i(texturedOcclusionProgram, "CC_Texture1", 1);
        passgl::set1i(texturedOcclusionProgram, "CC_Texture2", 2);
    }
}

void MainPass::render(GameRender& layer)
{
    layer.boardMesh.bind();
    // Read before any binding, since the textured branch puts the colour layer on unit 0. The last
    // line of render puts this texture back.
    const unsigned remembered = passgl::boundTexture(0);
    if (!layer.isPaused()) {
        advanceTimes(layer.director->getDeltaTime());
    }

    // The grid, into whatever framebuffer is bound: the scene's, which the entities pass leaves.
    if (textured) {
        if (layer.useProgram(texturedProgram)) {
            passgl::setMatrices(texturedProgram, layer.viewMatrix);
            passgl::bindTexture(0, layer.colorLayer->getTexture());
            passgl::bindTexture(1, layer.effectLayer->getTexture());
            passgl::bindTexture(2, layer.materialLayer->getTexture());
            passgl::bindTexture(3, atlasTexture);
            texturedProgram->setUniformLocationWith1f(timeCurlinessLocation, curlinessTime);
            texturedProgram->setUniformLocationWith1f(timeSpeedLocation, speedTime);
            // The shader's colour counts as already multiplied by its alpha: it is added whole,
            // and the scene behind is scaled by one minus alpha.
            passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            layer.boardMesh.drawAll();
        }
    } else if (layer.useProgram(mainProgram)) {
        passgl::setMatrices(mainProgram, layer.viewMatrix);
        passgl::bindTexture(1, layer.colorLayer->getTexture());
        passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        layer.boardMesh.drawAll();
    }

    // The foreground picture over the cells it covers.
    GameBoard* board = layer.getBoard();
    // useProgram comes last in the condition, so the program isn't switched when there is no
    // picture to draw.
    if (textured && foregroundTexture != nullptr && layer.useProgram(foregroundProgram)) {
        if (board != nullptr) {
            // Overwrites the value from the settings, which therefore holds only until a board is
            // first seen here.
            foregroundPixelsPerCell = float(board->foregroundScale);
        }
        passgl::bindTexture(3, foregroundTexture);
        // Rows are uploaded tightly packed. At GL's default alignment of 4, a row of 601 bytes
        // would be read as if it took 604, slanting the image. The default is put back right after
        // the upload for other code.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        layer.foregroundLayer->upload();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        passgl::bindTexture(1, layer.foregroundLayer->getTexture());
        passgl::setMatrices(foregroundProgram, layer.viewMatrix);
        const float fw = foregroundTexture->getContentSizeInPixels().width;
        const float fh = foregroundTexture->getContentSizeInPixels().height;
        const float p = foregroundPixelsPerCell;
        // The board's size measured in pictures: 600 cells at 4 picture pixels each over a picture
        // 800 wide give 3.
        foregroundProgram->setUniformLocationWith2f(foregroundCellSizeLocation, float(layer.boardWidth) * p / fw,
                                                    float(layer.boardHeight) * p / fh);
        foregroundProgram->setUniformLocationWith2f(textureSizeLocation, fw, fh);
        // Unlike the grid, the picture's colour is multiplied by its alpha here, in the blend.
        passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        layer.boardMesh.drawAll();
    }

    // The occlusion image: one texel per cell.
    if (layer.useProgram(gridOcclusionProgram)) {
        // Unit 1 holds the colour or foreground layer at this point, so the effect layer has to be
        // bound anew. The lighting pass builds its shadow rows from the resulting image.
        passgl::bindTexture(1, layer.effectLayer->getTexture());
        layer.screenQuad.bind();
        GameRender::bindTarget(layer.occlusionFramebuffer, *layer.occlusionTarget);
        glClear(GL_COLOR_BUFFER_BIT);
        layer.screenQuad.drawAll();
    }

    // The glow image: opaque cells hide the entities' glow behind them, or it starts empty.
    glViewport(0, 0, GLsizei(layer.swapTarget->getWidth()), GLsizei(layer.swapTarget->getHeight()));
    // The occlusion draw bound the screen quad, and the glow draws below need the board mesh
    // again.
    layer.boardMesh.bind();
    glBindFramebuffer(GL_FRAMEBUFFER, layer.glowFramebuffer);
    if (layer.glowEnabled) {
        if (layer.useProgram(texturedOcclusionProgram)) {
            passgl::setMatrices(texturedOcclusionProgram, layer.viewMatrix);
            passgl::bindTexture(1, layer.colorLayer->getTexture());
            passgl::bindTexture(2, layer.materialLayer->getTexture());
            // The shader's colour is dropped and only its alpha counts: what the image holds is
            // scaled by one minus alpha, so alpha 1 blacks it out and 0.25 leaves three quarters.
            // That is why the image isn't cleared in this branch.
            passgl::blendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
            layer.boardMesh.drawAll();
            // Cells hide the sky's glow, and the sky, too.
            glBindFramebuffer(GL_FRAMEBUFFER, layer.skyGlowFramebuffer);
            layer.boardMesh.drawAll();
            // The emission draw below goes to whichever framebuffer is bound, so the glow image
            // must be current again.
            glBindFramebuffer(GL_FRAMEBUFFER, layer.glowFramebuffer);
        }
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Emission: unit 1 keeps what the branch above left there.
    if (layer.useProgram(emissiveProgram)) {
        passgl::setMatrices(emissiveProgram, layer.viewMatrix);
        passgl::bindTexture(2, layer.effectLayer->getTexture());
        // Emission is added to the glow already there. It must follow the masking draw, which
        // would otherwise darken the cells' own light as well.
        passgl::blendFunc(GL_ONE, GL_ONE);
        layer.boardMesh.drawAll();
    }

    // Ordinary alpha blending is left set for what draws next. The glow framebuffer and the swap
    // target's viewport also stay in force, so later code has to bind its own target.
    passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    passgl::bindTexture(0, remembered);
}
