#include "renderer/GLProgramCache.h"

#include "renderer/GLProgram.h"

namespace cocos2d {

namespace {

GLProgramCache* g_cache = nullptr;

const char* kPositionTextureColorVert = R"(#version 120
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kPositionTextureColorFrag = R"(#version 120
uniform sampler2D CC_Texture0;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_color * texture2D(CC_Texture0, v_texCoord);
}
)";

const char* kPositionTextureVert = R"(#version 120
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* kPositionTextureFrag = R"(#version 120
uniform sampler2D CC_Texture0;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

const char* kPositionColorVert = R"(#version 120
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 CC_MVPMatrix;
varying vec4 v_color;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_color = a_color;
}
)";

const char* kPositionColorFrag = R"(#version 120
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color;
}
)";

const char* kA8ColorFrag = R"(#version 120
uniform sampler2D CC_Texture0;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

const char* kAlphaTestFrag = R"(#version 120
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    vec4 texel = v_color * texture2D(CC_Texture0, v_texCoord);
    if (texel.a <= CC_alpha_value)
        discard;
    gl_FragColor = texel;
}
)";

} // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    if (!g_cache)
        g_cache = new GLProgramCache();
    return g_cache;
}

void GLProgramCache::destroyInstance()
{
    delete g_cache;
    g_cache = nullptr;
}

GLProgramCache::~GLProgramCache() { purge(); }

void GLProgramCache::purge()
{
    for (auto& entry : _programs)
        entry.second->release();
    _programs.clear();
}

GLProgram* GLProgramCache::makeBuiltin(const std::string& key)
{
    const char* vert = nullptr;
    const char* frag = nullptr;
    if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR) {
        vert = kPositionTextureColorVert;
        frag = kPositionTextureColorFrag;
    } else if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE) {
        vert = kPositionTextureVert;
        frag = kPositionTextureFrag;
    } else if (key == GLProgram::SHADER_NAME_POSITION_COLOR) {
        vert = kPositionColorVert;
        frag = kPositionColorFrag;
    } else if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR) {
        vert = kPositionTextureColorVert;
        frag = kA8ColorFrag;
    } else if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST) {
        vert = kPositionTextureColorVert;
        frag = kAlphaTestFrag;
    } else {
        return nullptr;
    }
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vert, frag)) {
        delete program;
        return nullptr;
    }
    return program;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    auto found = _programs.find(key);
    if (found != _programs.end())
        return found->second;
    GLProgram* program = makeBuiltin(key);
    if (program)
        _programs.emplace(key, program); // the cache keeps the first reference
    return program;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    if (!program)
        return;
    program->retain();
    auto found = _programs.find(key);
    if (found != _programs.end()) {
        found->second->release();
        found->second = program;
    } else {
        _programs.emplace(key, program);
    }
}

} // namespace cocos2d
