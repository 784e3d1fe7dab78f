#pragma once

#include <string>

#include "math/Mat4.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

// Small GL helpers shared by the render layer and its passes.
namespace passgl {

// Folder of the shader files.
inline constexpr const char* SHADER_FOLDER = "GameResources/Graphics/Shaders/";

// Builds and retains the program of two files of the shader folder; null (logged) when a file
// is missing or does not compile or link.
cocos2d::GLProgram* loadProgram(const std::string& vertexFile, const std::string& fragmentFile);
// Releases a program and forgets it.
void releaseProgram(cocos2d::GLProgram*& program);

// Uniforms by name on the program in use (a name the program lacks is skipped).
void set1i(cocos2d::GLProgram* program, const char* name, int value);
void set1f(cocos2d::GLProgram* program, const char* name, float value);
void set2f(cocos2d::GLProgram* program, const char* name, float x, float y);
void set4f(cocos2d::GLProgram* program, const char* name, float x, float y, float z, float w);
void setMatrices(cocos2d::GLProgram* program, const cocos2d::Mat4& matrix);

// Texture units.
void bindTexture(unsigned unit, unsigned texture);
void bindTexture(unsigned unit, const cocos2d::Texture2D* texture);
unsigned boundTexture(unsigned unit);
void activeUnit(unsigned unit);
void setFiltering(unsigned texture, bool linear);
// Texture coordinates outside 0..1 wrap around (pictures tiled over the screen).
void setRepeat(unsigned texture);

// Blending.
void blend(bool on);
void blendFunc(unsigned source, unsigned destination);

} // namespace passgl
