/*
 * Draws vertices straight from client memory, without buffer objects. Each draw function first
 * checks its input and the context, then settles the program, clears leftover array state, sets
 * uniforms and blending, points the attributes at the vertices and draws. It finishes by disabling
 * its arrays and reporting to the renderer's counters. The alpha threshold is shared state that
 * outlives a call: below 1 it makes drawQuads replace the caller's program, while drawColoured
 * ignores it.
 */
#include "renderer/DrawHelpers.h"

#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

#include <vector>

namespace cocos2d::gl {

namespace {
// Stays in force until set again, so whoever lowers it must put it back to 1 or later quads keep
// being alpha tested.
float g_alphaThreshold = 1.0f;

void applyBlend(const BlendFunc& blend)
{
    // ONE and ZERO give source * 1 + destination * 0, a plain overwrite, so blending can be
    // switched off with the same result.
    if (blend.src == blend::ONE && blend.dst == blend::ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
    }
}

void resetArrays()
{
    // Custom commands may leave buffers and attribute arrays behind; start clean.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // With a buffer bound, GL would take the pointers given later as byte offsets into it instead
    // of as memory addresses.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GLint maxAttributes = 16;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttributes);
    // An array left enabled by someone else would be read during the next draw through its old
    // pointer. The value 16 set above remains if the query writes nothing.
    for (GLint i = 0; i < maxAttributes && i < 16; ++i) glDisableVertexAttribArray(GLuint(i));
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}
} // namespace

void setStencilAlphaThreshold(float threshold)
{
    g_alphaThreshold = threshold;
}
float stencilAlphaThreshold()
{
    return g_alphaThreshold;
}

void drawQuads(const V3F_C4B_T2F_Quad* quads, size_t count, unsigned textureName, GLProgram* program,
               const BlendFunc& blend, const Mat4& modelView, GLProgramState* extraUniforms)
{
    if (!hasContext() || !quads || count == 0) return;
    // The program passed in is ignored here, even if it is null, because the stencil needs the
    // shader that discards by alpha.
    if (g_alphaThreshold < 1.0f) {
        program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
        if (!program) return;
        program->use();
        program->setUniformLocationWith1f(program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE),
                                          g_alphaThreshold);
    }
    if (!program || !program->isLinked()) return;
    resetArrays();
    program->use();
    program->setUniformsForBuiltins(modelView);
    // Uniform locations belong to one program, so the extra uniforms are skipped when the alpha
    // test program has taken the place of theirs.
    if (extraUniforms && extraUniforms->getGLProgram() == program) extraUniforms->applyUniforms();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureName);
    applyBlend(blend);

    // Two triangles per quad: tl bl tr, tr bl br.
    std::vector<V3F_C4B_T2F> vertices;
    vertices.reserve(count * 6);
    // Shared corners are repeated because no index buffer is used: 2 quads become 12 vertices.
    for (size_t i = 0; i < count; ++i) {
        const auto& q = quads[i];
        vertices.insert(vertices.end(), {q.tl, q.bl, q.tr, q.tr, q.bl, q.br});
    }
    const auto stride = GLsizei(sizeof(V3F_C4B_T2F));
    // GL reads this memory during glDrawArrays, so the vector must stay alive and must not grow
    // until then.
    const char* base = reinterpret_cast<const char*>(vertices.data());
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, vertices));
    // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V3F_C4B_T2F, colors));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, texCoords));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    // The vector is freed on return; an array left enabled would still point into it.
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);

    // One batch however many quads were passed, since they share a single draw call.
    Renderer::getInstance()->addDrawnBatches(1);
    Renderer::getInstance()->addDrawnVertices(long(vertices.size()));
}

void drawColoured(const V2F_C4F* vertices, size_t count, unsigned mode, const BlendFunc& blend, const Mat4& modelView)
{
    if (!hasContext() || !vertices || count == 0) return;
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!program || !program->isLinked()) return;
    resetArrays();
    program->use();
    program->setUniformsForBuiltins(modelView);
    applyBlend(blend);
    const auto stride = GLsizei(sizeof(V2F_C4F));
    const char* base = reinterpret_cast<const char*>(vertices);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    // Only x and y are supplied; GL fills in z = 0 and w = 1.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V2F_C4F, vertices));
    // These colours are already floats, so they are passed on without scaling.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V2F_C4F, colors));
    // count is a number of vertices, not of primitives: two separate triangles need 6.
    glDrawArrays(mode, 0, GLsizei(count));
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    Renderer::getInstance()->addDrawnBatches(1);
    Renderer::getInstance()->addDrawnVertices(long(count));
}

} // namespace cocos2d::gl
