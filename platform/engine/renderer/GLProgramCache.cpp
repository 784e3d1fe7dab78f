/*
 * Builds the stock shader programs on first request and shares them by key. A request looks in the
 * map first, then in the table of built-ins, whose row is turned into two sources, compiled and
 * stored. The map holds one reference per entry, which purging, replacing and destroying the cache
 * give back, so a caller that keeps a program beyond that must retain it.
 */
#include "renderer/GLProgramCache.h"

#include "renderer/GLProgram.h"

namespace cocos2d {

namespace {

GLProgramCache* g_cache = nullptr;

// What a built-in program's vertices carry besides their position.
enum Inputs { kColor = 1, kTexture = 2 };

// Passes the position through the model-view-projection matrix and hands the colour and the
// texture coordinates on to the fragment shader.
std::string vertexShader(int inputs)
{
    std::string source = "#version 120\nattribute vec4 a_position;\nuniform mat4 CC_MVPMatrix;\n";
    // fragmentShader declares the same varyings under the same flags; the stages are matched by
    // name and type, so change both together.
    if (inputs & kColor) source += "attribute vec4 a_color;\nvarying vec4 v_color;\n";
    if (inputs & kTexture) source += "attribute vec2 a_texCoord;\nvarying vec2 v_texCoord;\n";
    source += "void main()\n{\n    gl_Position = CC_MVPMatrix * a_position;\n";
    if (inputs & kColor) source += "    v_color = a_color;\n";
    if (inputs & kTexture) source += "    v_texCoord = a_texCoord;\n";
    return source + "}\n";
}

std::string fragmentShader(int inputs, const char* declarations, const char* body)
{
    std::string source = "#version 120\n";
    if (inputs & kTexture) source += "uniform sampler2D CC_Texture0;\nvarying vec2 v_texCoord;\n";
    if (inputs & kColor) source += "varying vec4 v_color;\n";
    return source + declarations + "void main()\n{\n" + body + "}\n";
}

// One set of input flags drives both shaders, so a row cannot ask for a colour or texture
// coordinate in one stage alone.
struct Builtin {
    const char* key;
    int inputs;
    const char* declarations; // the fragment shader's own
    const char* body;         // of the fragment shader's main
};

// A new built-in needs only a row here and its key; bodies may use just the varyings and sampler
// that the row's flags bring in.
const Builtin kBuiltins[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, kColor | kTexture, "",
     "    gl_FragColor = v_color * texture2D(CC_Texture0, v_texCoord);\n"},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE, kTexture, "", "    gl_FragColor = texture2D(CC_Texture0, v_texCoord);\n"},
    {GLProgram::SHADER_NAME_POSITION_COLOR, kColor, "", "    gl_FragColor = v_color;\n"},
    // Glyphs: the texture gives only the coverage.
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, kColor | kTexture, "",
     "    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(CC_Texture0, v_texCoord).a);\n"},
    // Stencils: texels at or below the threshold are dropped.
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, kColor | kTexture, "uniform float CC_alpha_value;\n",
     "    vec4 texel = v_color * texture2D(CC_Texture0, v_texCoord);\n"
     "    if (texel.a <= CC_alpha_value)\n"
     "        discard;\n"
     "    gl_FragColor = texel;\n"},
};

} // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    // Made on first use, so a call after destroyInstance starts a new, empty cache.
    if (!g_cache) g_cache = new GLProgramCache();
    return g_cache;
}

void GLProgramCache::destroyInstance()
{
    delete g_cache;
    g_cache = nullptr;
}

GLProgramCache::~GLProgramCache()
{
    purge();
}

void GLProgramCache::purge()
{
    // Programs retained elsewhere live on, but the next request for their key builds a separate
    // one.
    for (auto& entry : _programs) entry.second->release();
    _programs.clear();
}

GLProgram* GLProgramCache::makeBuiltin(const std::string& key)
{
    for (const Builtin& builtin : kBuiltins) {
        if (key != builtin.key) continue;
        const std::string vertex = vertexShader(builtin.inputs);
        const std::string fragment = fragmentShader(builtin.inputs, builtin.declarations, builtin.body);
        // Not autoreleased: the reference from creation passes to the caller, getGLProgram, which
        // stores it in the map.
        auto* program = new GLProgram();
        if (!program->initWithByteArrays(vertex.c_str(), fragment.c_str())) {
            delete program;
            return nullptr;
        }
        return program;
    }
    return nullptr;
}

// The caller gets a borrowed pointer, or null for an unknown key or a failed build. Failures are
// not stored, so the next request tries again.
GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    auto found = _programs.find(key);
    if (found != _programs.end()) return found->second;
    GLProgram* program = makeBuiltin(key);
    if (program) _programs.emplace(key, program); // the cache keeps the first reference
    return program;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    if (!program) return;
    // Retained before the old entry is released: if the same program is added again under its key
    // with a count of 1, it goes to 2 and back to 1 instead of being destroyed in between.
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
