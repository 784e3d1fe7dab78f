// The GL side of the entities' sprite quads (entities/SpriteQuad.h): the view of the frame being
// drawn, the uniform locations and the draw call. The numbers come from the components.
#include "entities/SpriteQuad.h"

#include "pictures/DataTexture.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

// Fills the view from the camera's visible rectangle, the scene target and the board size. Without
// a renderer, target or camera it returns false and leaves the view untouched; with an empty
// target or a rectangle of no extent the view is filled but the result is still false. A true
// result means the sizes and extents can be used as divisors.
bool spriteViewOf(GameRender* renderer, SpriteView& view)
{
    if (renderer == nullptr || renderer->sceneTarget == nullptr) return false;
    KRVCamera* camera = renderer->getCamera();
    if (camera == nullptr) return false;
    const auto rect = camera->getVisibleRect();
    view.x0 = rect.left;
    view.y0 = rect.bottom;
    view.x1 = rect.right;
    view.y1 = rect.top;
    view.targetWidth = static_cast<float>(renderer->sceneTarget->getWidth());
    view.targetHeight = static_cast<float>(renderer->sceneTarget->getHeight());
    view.boardWidth = static_cast<float>(renderer->boardWidth);
    view.boardHeight = static_cast<float>(renderer->boardHeight);
    return view.targetWidth > 0.0f && view.targetHeight > 0.0f && view.x1 != view.x0 && view.y1 != view.y0;
}

namespace spritequad {

namespace {

// The position of a name is its index in Locations::at, and draw uses those indexes as bare
// numbers, so a change of order or count has to be made in refresh and draw as well.
const char* const kUniformNames[12] = {"u_vertexScale",  "u_vertexOffset", "u_color",     "u_brightness",
                                       "u_uvSize",       "u_uvPos",        "maskEnabled", "u_orientation",
                                       "u_uvSizeBWMask", "u_uvBWPos",      "maskOffset",  "maskScale"};

} // namespace

void Locations::refresh(cocos2d::GLProgram* next)
{
    // Locations are fixed when a program is linked, so the lookup by name is done only when the
    // program changes.
    if (next == program) return;
    program = next;
    // A uniform the program lacks gives -1, which draw skips.
    for (int i = 0; i < 12; ++i) at[i] = next != nullptr ? next->getUniformLocation(kUniformNames[i]) : -1;
}

// Sends the uniforms, binds the textures and draws one quad. It neither makes the program current
// nor binds any buffers, so the caller must have done both.
void draw(const Locations& locations, const SpriteUniforms& u, DataTexture* picture, DataTexture* mask)
{
    cocos2d::GLProgram* program = locations.program;
    if (program == nullptr || picture == nullptr) return;
    const int32_t* at = locations.at;
    if (at[0] >= 0)
        program->setUniformLocationWith4f(at[0], u.vertexScale[0], u.vertexScale[1], u.vertexScale[2],
                                          u.vertexScale[3]);
    if (at[1] >= 0)
        program->setUniformLocationWith4f(at[1], u.vertexOffset[0], u.vertexOffset[1], u.vertexOffset[2],
                                          u.vertexOffset[3]);
    if (at[2] >= 0) program->setUniformLocationWith4f(at[2], u.color[0], u.color[1], u.color[2], u.color[3]);
    if (at[3] >= 0) program->setUniformLocationWith1f(at[3], u.brightness);
    if (at[4] >= 0) program->setUniformLocationWith2f(at[4], u.uvSize[0], u.uvSize[1]);
    if (at[5] >= 0) program->setUniformLocationWith2f(at[5], u.uvPos[0], u.uvPos[1]);
    // Sent for unmasked sprites too, because a uniform keeps its value between draws and a 1 left
    // by the previous sprite would stay on.
    if (at[6] >= 0) program->setUniformLocationWith1f(at[6], static_cast<float>(u.maskEnabled));
    if (at[7] >= 0) program->setUniformLocationWith1f(at[7], u.orientation);
    if (u.maskEnabled != 0) {
        if (at[8] >= 0) program->setUniformLocationWith2f(at[8], u.uvSizeBWMask[0], u.uvSizeBWMask[1]);
        if (at[9] >= 0) program->setUniformLocationWith2f(at[9], u.uvBWPos[0], u.uvBWPos[1]);
        if (at[10] >= 0) program->setUniformLocationWith1f(at[10], u.maskOffset);
        if (at[11] >= 0) program->setUniformLocationWith2f(at[11], u.maskScale[0], u.maskScale[1]);
    }
    // The picture goes on unit 1 and the mask on unit 3, so the program's samplers must refer to
    // those units.
    passgl::bindTexture(1, picture->getTexture());
    if (mask != nullptr) passgl::bindTexture(3, mask->getTexture());
    passgl::activeUnit(0);
    passgl::blend(true);
    // Six indices make two triangles; the null pointer means offset 0 in the index buffer that is
    // bound.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
}

} // namespace spritequad
