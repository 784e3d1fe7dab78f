#pragma once
#include "renderer/EngineTypes.h"

#include <cstddef>
#include <cstdint>

namespace cocos2d {

class GLProgram;
class GLProgramState;

struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Corners of a textured quad.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

struct V2F_C4F {
    Vec2 vertices;
    Color4F colors;
};

namespace gl {

// Draws textured quads in one call with the program (its built-in matrices from modelView),
// the blend function and the texture on unit 0. Binds everything it uses, so it does not
// depend on state left by custom commands. Counts one batch on the renderer.
void drawQuads(const V3F_C4B_T2F_Quad* quads, size_t count, unsigned textureName, GLProgram* program,
               const BlendFunc& blend, const Mat4& modelView, GLProgramState* extraUniforms = nullptr);

// Draws coloured vertices (no texture) with the position-colour program.
// mode is a GL primitive (GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_LINES …).
void drawColoured(const V2F_C4F* vertices, size_t count, unsigned mode, const BlendFunc& blend, const Mat4& modelView);

// State the clipping node sets while its stencil draws: sprites then discard pixels whose alpha
// is not above the threshold (1 means no test).
void setStencilAlphaThreshold(float threshold);
float stencilAlphaThreshold();

} // namespace gl
} // namespace cocos2d
