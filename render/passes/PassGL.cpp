/*
 * Thin wrappers through which the passes build programs, set uniforms and change texture and blend
 * state. The functions that call GL directly do nothing without a context, and the uniform setters
 * do nothing for a null program, so a pass whose program failed to build can still call them.
 * Uniform values go to a program that the caller has already put in use. Texture helpers work on
 * the active unit or change it, so their order matters to the code around them.
 */
#include "render/passes/PassGL.h"

#include "foundation/Log.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

namespace passgl {

cocos2d::GLProgram* loadProgram(const std::string& vertexFile, const std::string& fragmentFile)
{
    cocos2d::GLProgram* program =
        cocos2d::GLProgram::createWithFilenames(SHADER_FOLDER + vertexFile, SHADER_FOLDER + fragmentFile);
    if (program == nullptr) {
        qz::tools::log("[GameRender] program %s + %s could not be built", vertexFile.c_str(), fragmentFile.c_str());
        return nullptr;
    }
    // createWithFilenames returns an autoreleased object, which would vanish when the pool is
    // drained. The reference taken here belongs to the caller, who returns it through
    // releaseProgram.
    program->retain();
    return program;
}

// Takes the pointer by reference so that the caller's own variable becomes null; a second call
// then does nothing.
void releaseProgram(cocos2d::GLProgram*& program)
{
    if (program != nullptr) {
        program->release();
        program = nullptr;
    }
}

void set1i(cocos2d::GLProgram* program, const char* name, int value)
{
    if (program != nullptr) {
        // Looks the name up on every call, which suits init; values set each frame are better sent
        // through a stored location, as the mini-map and sprite passes do.
        program->setUniformLocationWith1i(program->getUniformLocation(name), value);
    }
}

void set1f(cocos2d::GLProgram* program, const char* name, float value)
{
    if (program != nullptr) {
        program->setUniformLocationWith1f(program->getUniformLocation(name), value);
    }
}

void set2f(cocos2d::GLProgram* program, const char* name, float x, float y)
{
    if (program != nullptr) {
        program->setUniformLocationWith2f(program->getUniformLocation(name), x, y);
    }
}

void set4f(cocos2d::GLProgram* program, const char* name, float x, float y, float z, float w)
{
    if (program != nullptr) {
        program->setUniformLocationWith4f(program->getUniformLocation(name), x, y, z, w);
    }
}

void setMatrices(cocos2d::GLProgram* program, const cocos2d::Mat4& matrix)
{
    if (program != nullptr) {
        program->setUniformsForBuiltins(matrix);
    }
}

void activeUnit(unsigned unit)
{
    if (cocos2d::gl::hasContext()) {
        glActiveTexture(GL_TEXTURE0 + unit);
    }
}

// The unit stays active afterwards, so a later plain glBindTexture or setFiltering acts on it.
void bindTexture(unsigned unit, unsigned texture)
{
    if (cocos2d::gl::hasContext()) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

void bindTexture(unsigned unit, const cocos2d::Texture2D* texture)
{
    // A null texture binds name 0, which clears the unit rather than leaving the previous picture
    // on it.
    bindTexture(unit, texture != nullptr ? texture->getName() : 0u);
}

// Asking also makes the unit active; the earlier active unit is not restored.
unsigned boundTexture(unsigned unit)
{
    if (!cocos2d::gl::hasContext()) {
        return 0;
    }
    GLint name = 0;
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return unsigned(name);
}

// Filters belong to the texture object, not to the unit, so the texture is bound only for the
// change and the active unit's former binding is put back. The setting then holds wherever the
// texture is used.
void setFiltering(unsigned texture, bool linear)
{
    if (!cocos2d::gl::hasContext() || texture == 0) {
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

void setRepeat(unsigned texture)
{
    if (!cocos2d::gl::hasContext() || texture == 0) {
        return;
    }
    // Saved because setting the wrap mode needs the texture bound, and the caller's binding must
    // survive.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

void blend(bool on)
{
    if (cocos2d::gl::hasContext()) {
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
}

void blendFunc(unsigned source, unsigned destination)
{
    if (cocos2d::gl::hasContext()) {
        glBlendFunc(source, destination);
    }
}

} // namespace passgl
