#include "render/passes/EntitiesPass.h"

#include "entities/EntityManager.h"
#include "render/GameRender.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"

EntitiesPass::~EntitiesPass()
{
    passgl::releaseProgram(entityProgram);
    lasers.clear();
}

void EntitiesPass::init(GameRender& layer)
{
    entityProgram = passgl::loadProgram("texQuadScaledMask.vert", "texQuadScaledMask.frag");
    if (layer.useProgram(entityProgram)) {
        passgl::set4f(entityProgram, "u_vertexOffset", -float(layer.boardWidth) * 0.5f,
                      -float(layer.boardHeight) * 0.5f, 0.0f, 0.0f);
        passgl::set4f(entityProgram, "u_vertexScale", 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void EntitiesPass::render(GameRender& layer)
{
    GameBoard* board = layer.getBoard();
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    const bool drawing = layer.useProgram(entityProgram);
    layer.unitQuad.bind();
    if (drawing) {
        passgl::setMatrices(entityProgram, layer.viewMatrix);
    }

    // The glow image: what entities cover darkens it, then what belongs to it alone.
    if (layer.glowEnabled) {
        glBindFramebuffer(GL_FRAMEBUFFER, layer.glowFramebuffer);
        if (drawing && entities != nullptr) {
            passgl::blendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
            entities->render(entityProgram, false, &layer);
            passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            entities->render(entityProgram, true, &layer);
        }
    } else {
        GameRender::bindTarget(layer.glowFramebuffer, *layer.swapTarget);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The scene.
    passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    layer.unitQuad.bind();
    if (drawing) {
        layer.useProgram(entityProgram);
        passgl::setMatrices(entityProgram, layer.viewMatrix);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, layer.sceneFramebuffer);
    if (drawing && entities != nullptr) {
        entities->render(entityProgram, false, &layer);
    }
}
