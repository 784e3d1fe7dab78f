/*
 * Turns point sprites into vertices and draws them group by group. Each frame the groups are
 * gathered afresh, from the installed source or from the board's manager; every sprite then
 * becomes one vertex through passvalues::spriteVertex, and each group is uploaded to the shared
 * vertex buffer and drawn before the next one overwrites it. init must have run first, since it
 * creates the program, the attribute locations and the buffer. The pass sets the viewport but
 * binds no framebuffer itself, so the scene target has to be bound already.
 */
#include "render/passes/ParticleSystemPass.h"

#include <cstddef>

#include "foundation/Log.h"
#include "render/GameRender.h"
#include "render/passes/PassGL.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"
#include "world/PointSpriteManager.h"

namespace {

constexpr const char* kVertexFile = "pointSprite.vert";
constexpr const char* kFragmentFile = "pointSprite.frag";

// Held in a function-local static, so it is built on first use and can be set before any pass
// exists. All passes share the one source.
ParticleSystemPass::GroupSource& groupSource()
{
    static ParticleSystemPass::GroupSource source;
    return source;
}

// Copies one sprite list into a new group, with the look, sheet and blend factors of a single
// material. The values are copied, so the group keeps no pointer to the sprites, but it does hold
// the bare GL name of the sheet, which must still exist when the group is drawn.
void appendGroup(const std::vector<PointSprite*>& sprites, const PointSpriteMaterial* material,
                 std::vector<ParticleSystemPass::SpriteGroup>& out)
{
    if (sprites.empty() || material == nullptr) {
        return;
    }
    ParticleSystemPass::SpriteGroup& group = out.emplace_back();
    group.look.frameWidth = material->frameWidth;
    group.look.frameHeight = material->frameHeight;
    group.look.alphaStart = material->alphaStart;
    group.look.alphaEnd = material->alphaEnd;
    group.texture = material->image != nullptr ? material->image->getName() : 0u;
    group.blendSource = material->blendSource;
    group.blendDestination = material->blendDestination;
    group.sprites.reserve(sprites.size());
    for (const PointSprite* sprite : sprites) {
        passvalues::SpriteState& state = group.sprites.emplace_back();
        state.x = sprite->x;
        state.y = sprite->y;
        state.age = sprite->age;
        state.lifetime = sprite->lifetime;
        state.frameDuration = sprite->frameDuration;
        // A negative animation turns into a huge unsigned index, so the one comparison below
        // catches both ends of the range; such a sprite counts as having a single frame.
        const size_t animation = size_t(sprite->animation);
        state.frameCount = animation < material->animations.size() ? material->animations[animation].frameCount : 1;
        state.animation = sprite->animation;
        state.startRed = sprite->startRed;
        state.startGreen = sprite->startGreen;
        state.startBlue = sprite->startBlue;
        state.endRed = sprite->endRed;
        state.endGreen = sprite->endGreen;
        state.endBlue = sprite->endBlue;
        state.rotation = sprite->rotation;
        state.size = sprite->size;
    }
}

} // namespace

void ParticleSystemPass::collectGroups(const PointSpriteManager& manager, std::vector<SpriteGroup>& out)
{
    // The material is taken from the first sprite and stands for the whole list. The empty check
    // must come first, because front() on an empty vector is undefined.
    for (const auto& group : manager.getGroups()) {
        appendGroup(group.second, group.second.empty() ? nullptr : group.second.front()->material, out);
    }
    for (const PointSpriteEmitter* emitter : manager.getEmitters()) {
        appendGroup(emitter->sprites, emitter->material, out);
    }
}

void ParticleSystemPass::setGroupSource(GroupSource source)
{
    // Passing an empty function brings the board's own sprites back, as render tests the source
    // before calling it.
    groupSource() = std::move(source);
}

ParticleSystemPass::~ParticleSystemPass()
{
    passgl::releaseProgram(program);
    // Deleting the buffer needs a live GL context; at shutdown the context may be gone before the
    // pass.
    if (vertexBuffer != 0 && cocos2d::gl::hasContext()) {
        GLuint name = vertexBuffer;
        glDeleteBuffers(1, &name);
    }
}

void ParticleSystemPass::init(GameRender& layer)
{
    // Built by hand so that a program that does not build leaves its log to print.
    auto* built = new cocos2d::GLProgram();
    const bool linked = built->initWithFilenames(std::string(passgl::SHADER_FOLDER) + kVertexFile,
                                                 std::string(passgl::SHADER_FOLDER) + kFragmentFile);
    std::string log = built->getVertexShaderLog() + built->getFragmentShaderLog() + built->getProgramLog();
    // Drivers may also write warnings for a program that links, so a non-empty log does not mean
    // failure; only the link result below decides whether the program is kept.
    if (!log.empty()) {
        if (log.back() != '\n') {
            log += '\n';
        }
        qz::tools::log("[GameRender]: Shader error in %s, %s\n%s[krv] [GameRender] "
                       "End of shader error.\n",
                       kVertexFile, kFragmentFile, log.c_str());
    }
    if (linked) {
        program = built;
    } else {
        // Gives up the reference that new created. program stays null, and drawGroup then returns
        // before touching it.
        built->release();
    }
    if (layer.useProgram(program)) {
        passgl::set1i(program, "CC_Texture1", 1);
        frameSizeXLocation = program->getUniformLocation("u_frameSize_x");
        frameSizeYLocation = program->getUniformLocation("u_frameSize_y");
        targetWidthLocation = program->getUniformLocation("u_targetWidth");
        posUVLocation = program->getAttribLocation("a_posUV");
        colorLocation = program->getAttribLocation("a_color");
        rotSizeLocation = program->getAttribLocation("a_rotSize");
    }
    // The vertex array and the GL buffer start at the same capacity, but they change separately
    // later: the array only grows, while the buffer follows the size of the last group drawn.
    spriteVertices.resize(FIRST_CAPACITY);
    GLuint name = 0;
    glGenBuffers(1, &name);
    vertexBuffer = name;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(FIRST_CAPACITY * sizeof(passvalues::SpriteVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    bufferVertexCount = FIRST_CAPACITY;
}

void ParticleSystemPass::render(GameRender& layer)
{
    // Clearing keeps the vector's storage, so the list of groups itself need not be allocated
    // again each frame.
    groups.clear();
    GameBoard* board = layer.getBoard();
    // An installed source replaces the board's sprites entirely: if it adds no groups, nothing is
    // drawn.
    if (board != nullptr && groupSource()) {
        groupSource()(*board, groups);
    } else if (board != nullptr && board->getPointSprites() != nullptr) {
        collectGroups(*board->getPointSprites(), groups);
    }
    drawGroups(layer, groups);
}

void ParticleSystemPass::drawGroups(GameRender& layer, const std::vector<SpriteGroup>& toDraw)
{
    passgl::blend(true);
    glEnable(GL_POINT_SPRITE);
    // Lets the vertex shader set each point's size; without it desktop GL uses one fixed size for
    // all points.
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glViewport(0, 0, GLsizei(layer.sceneTarget->getWidth()), GLsizei(layer.sceneTarget->getHeight()));
    for (const SpriteGroup& group : toDraw) {
        drawGroup(layer, group);
    }
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glDisable(GL_POINT_SPRITE);
    passgl::blend(false);
}

void ParticleSystemPass::drawGroup(GameRender& layer, const SpriteGroup& group)
{
    passgl::blendFunc(group.blendSource, group.blendDestination);
    const uint32_t count = uint32_t(group.sprites.size());
    if (count == 0 || program == nullptr) {
        return;
    }
    // Grows only. The old contents need not survive, since the loop below rewrites the first count
    // entries.
    if (count > spriteVertices.size()) {
        spriteVertices.assign(count, passvalues::SpriteVertex{});
    }
    const float boardWidth = float(layer.boardWidth);
    const float boardHeight = float(layer.boardHeight);
    for (uint32_t i = 0; i < count; ++i) {
        spriteVertices[i] = passvalues::spriteVertex(group.sprites[i], group.look, boardWidth, boardHeight);
    }

    // Streamed: the old store is dropped first; a larger group gets a new store.
    constexpr GLsizeiptr kVertexSize = GLsizeiptr(sizeof(passvalues::SpriteVertex));
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // A null upload of the same size lets the driver hand out fresh memory while the GPU still
    // reads the previous group, instead of waiting for it. Starting from 1000, a group of 1500
    // gets a new store of 1500; a following group of 200 renews those 1500 and fills the first
    // 200.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bufferVertexCount) * kVertexSize, nullptr, GL_DYNAMIC_DRAW);
    if (count > bufferVertexCount) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * kVertexSize, spriteVertices.data(), GL_DYNAMIC_DRAW);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count) * kVertexSize, spriteVertices.data());
    }
    // Records the vertices just written, not the largest store so far: after a group of 200, the
    // next one starts from a store of 200, and 300 sprites need a larger one.
    bufferVertexCount = count;

    const struct {
        int location;
        int components;
        size_t offset;
    } attributes[] = {{posUVLocation, 4, offsetof(passvalues::SpriteVertex, x)},
                      {colorLocation, 4, offsetof(passvalues::SpriteVertex, r)},
                      {rotSizeLocation, 2, offsetof(passvalues::SpriteVertex, rotation)}};
    for (const auto& attribute : attributes) {
        // A location is -1 when the linked program does not use the attribute; cast to unsigned it
        // would be an invalid index.
        if (attribute.location >= 0) {
            glEnableVertexAttribArray(GLuint(attribute.location));
            // With a buffer bound to GL_ARRAY_BUFFER, the last argument is a byte offset into it,
            // not an address. The binding is recorded by this call, so the buffer must be bound
            // before the loop.
            glVertexAttribPointer(GLuint(attribute.location), attribute.components, GL_FLOAT, GL_FALSE,
                                  GLsizei(kVertexSize), reinterpret_cast<const void*>(attribute.offset));
        }
    }
    layer.useProgram(program);
    passgl::setMatrices(program, layer.viewMatrix);
    passgl::bindTexture(1, group.texture);
    program->setUniformLocationWith1f(targetWidthLocation, float(layer.sceneTarget->getWidth()));
    program->setUniformLocationWith1f(frameSizeXLocation, group.look.frameWidth);
    program->setUniformLocationWith1f(frameSizeYLocation, group.look.frameHeight);
    glDrawArrays(GL_POINTS, 0, GLsizei(count));
    // Meshes drawn later enable only their own attributes.
    for (const auto& attribute : attributes) {
        if (attribute.location >= 0) {
            glDisableVertexAttribArray(GLuint(attribute.location));
        }
    }
}
