/*
 * Turns a pair of shader sources into a program and feeds its uniforms, with a second path that
 * works without a GL context. The sources are kept, so a program accepted without GL can be
 * compiled later; use() and both location lookups trigger that through ensureCompiled. Each
 * uniform setter first records its values by location and then, if GL is available, writes to the
 * program that is current in GL, so use() has to come before the setters.
 */
#include "renderer/GLProgram.h"

#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "base/Director.h"
#include "renderer/RefHelpers.h"
#include "renderer/RenderLog.h"
#include "renderer/ResourcePath.h"

#include <cctype>
#include <sstream>

namespace cocos2d {

// These pointers are initialised from constants before any start-up code runs, so tables in other
// source files can copy them during their own initialisation.
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
// The attribute and uniform names must match the spelling in the shader sources, because locations
// are bound and looked up by these strings.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

namespace {

bool readText(const std::string& path, std::string& text)
{
    return readResourceFile(path, text);
}

// GL's length counts the terminating zero, so trailing zeros and line ends are trimmed: a log of
// "bad\n" is reported with length 5 and comes back as "bad".
std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns a shader the caller must delete, or 0 after deleting it here. The log is filled on
// success too, since drivers may give warnings, and it is read before the shader goes away.
GLuint compile(GLenum type, const std::string& source, std::string& log)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    log = shaderLog(shader);
    if (ok != GL_TRUE) {
        if (log.empty()) log = "compilation failed without a log";
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Uniform names declared in a GLSL source ("uniform vec2 a, b[9];"), for the null backend.
void collectUniformNames(const std::string& source, std::unordered_map<std::string, int>& out)
{
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) {
        auto at = line.find("uniform ");
        // Skips lines without a declaration or with a comment starting before it. When there is no
        // "//", find gives npos, the largest value, so the comparison lets the line through.
        if (at == std::string::npos || line.find("//") < at) continue;
        // Skips the 8 characters of "uniform ". For "uniform vec2 a, b[9];" the rest is cut to
        // "vec2 a, b[9]", the type word is taken off, and the comma-separated pieces yield "a" and
        // "b".
        std::string rest = line.substr(at + 8);
        auto semicolon = rest.find(';');
        if (semicolon != std::string::npos) rest.resize(semicolon);
        std::istringstream words(rest);
        std::string word, declarations, piece;
        words >> word; // type (or precision qualifier)
        if (word == "lowp" || word == "mediump" || word == "highp") words >> word;
        std::getline(words, declarations);
        std::istringstream names(declarations);
        while (std::getline(names, piece, ',')) {
            std::string name;
            for (char c : piece) {
                if (c == '[') break;
                if (!std::isspace(static_cast<unsigned char>(c))) name += c;
            }
            // The number is the map's size before insertion, so names get 0, 1, 2 and so on in the
            // order found. A name declared in both shaders keeps its first number, as a linked
            // program has one location for it.
            if (!name.empty() && !out.count(name)) out.emplace(name, int(out.size()));
        }
    }
}

} // namespace

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile)
{
    return createAutoreleased<GLProgram>([&](GLProgram* p) { return p->initWithFilenames(vertexFile, fragmentFile); });
}

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    return createAutoreleased<GLProgram>(
        [&](GLProgram* p) { return p->initWithByteArrays(vertexSource, fragmentSource); });
}

GLProgram::~GLProgram()
{
    // Without a context the GL call may not be made, so the name is simply dropped.
    if (_program && gl::hasContext()) glDeleteProgram(_program);
}

// Both files are read before anything is compiled, so an unreadable file leaves an already built
// program untouched.
bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile)
{
    std::string vertex, fragment;
    const std::string vertexPath = resolveResourcePath(vertexFile);
    const std::string fragmentPath = resolveResourcePath(fragmentFile);
    if (!readText(vertexPath, vertex)) {
        log("shader file \"%s\" could not be read", vertexFile.c_str());
        return false;
    }
    if (!readText(fragmentPath, fragment)) {
        log("shader file \"%s\" could not be read", fragmentFile.c_str());
        return false;
    }
    if (!initWithByteArrays(vertex.c_str(), fragment.c_str())) {
        log("program \"%s\" + \"%s\" refused", vertexFile.c_str(), fragmentFile.c_str());
        return false;
    }
    return true;
}

// Can be called again on the same object. _linked is cleared at once, so after a failed rebuild
// use() does nothing, while the old GL program is held until a new one links or the object is
// destroyed.
bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    _linked = false;
    _vertexLog.clear();
    _fragmentLog.clear();
    _programLog.clear();
    if (!vertexSource || !fragmentSource || !*vertexSource || !*fragmentSource) {
        _programLog = "empty shader source";
        log("program refused: %s", _programLog.c_str());
        return false;
    }
    // Kept for ensureCompiled, which needs the text again if this call takes the path without GL.
    _vertexSource = vertexSource;
    _fragmentSource = fragmentSource;

    // No GLSL is checked here: two non-empty sources are enough to count as linked, and errors
    // show up only when the program is compiled for real.
    if (!gl::hasContext()) {
        _fakeLocations.clear();
        collectUniformNames(_vertexSource, _fakeLocations);
        collectUniformNames(_fragmentSource, _fakeLocations);
        _linked = true;
        return true;
    }

    GLuint vertex = compile(GL_VERTEX_SHADER, _vertexSource, _vertexLog);
    if (!vertex) {
        log("vertex shader does not compile:\n%s", _vertexLog.c_str());
        return false;
    }
    GLuint fragment = compile(GL_FRAGMENT_SHADER, _fragmentSource, _fragmentLog);
    if (!fragment) {
        log("fragment shader does not compile:\n%s", _fragmentLog.c_str());
        glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect at the next link, so they must be set before glLinkProgram.
    // The fixed slots let vertex arrays be set up the same way for different programs.
    glBindAttribLocation(program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glLinkProgram(program);
    // The linked program no longer needs its shader objects. Detaching first lets the deletes free
    // them at once, and doing it before the status check covers a failed link too.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    GLint ok = GL_FALSE, length = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
        _programLog.assign(size_t(length), '\0');
        glGetProgramInfoLog(program, length, nullptr, _programLog.data());
        while (!_programLog.empty() && (_programLog.back() == '\0' || _programLog.back() == '\n'))
            _programLog.pop_back();
    }
    if (ok != GL_TRUE) {
        if (_programLog.empty()) _programLog = "link failed without a log";
        log("program does not link:\n%s", _programLog.c_str());
        glDeleteProgram(program);
        return false;
    }
    // The old program is given up only now that its replacement has linked.
    if (_program) glDeleteProgram(_program);
    _program = program;
    _linked = true;
    // Works on _program, so it has to follow the assignment.
    setSamplerUnits();
    return true;
}

// glUniform1i writes to the current program, so this one is made current for a moment and the
// caller's is restored. Samplers that the shaders do not use have location -1 and are skipped;
// CC_Texture2, if used, reads from unit 2.
void GLProgram::setSamplerUnits()
{
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(_program);
    for (int unit = 0; unit < MAX_SAMPLERS; ++unit) {
        const std::string name = "CC_Texture" + std::to_string(unit);
        GLint location = glGetUniformLocation(_program, name.c_str());
        if (location >= 0) glUniform1i(location, unit);
    }
    glUseProgram(GLuint(previous));
}

void GLProgram::ensureCompiled() const
{
    // Linked with no GL name is the state left by a build without a context. Success sets _program
    // and failure clears _linked, so the real build is tried just once. Fake locations handed out
    // earlier may differ from the real ones and must be looked up again.
    if (_linked && _program == 0 && gl::hasContext()) {
        auto* self = const_cast<GLProgram*>(this);
        // Copies keep the text apart from the members that initWithByteArrays assigns to while
        // reading its arguments.
        const std::string vertex = _vertexSource, fragment = _fragmentSource;
        self->initWithByteArrays(vertex.c_str(), fragment.c_str());
    }
}

void GLProgram::use()
{
    ensureCompiled();
    // For an unlinked program nothing happens, and whichever program was current stays so.
    if (_linked && gl::hasContext()) glUseProgram(_program);
}

int GLProgram::getUniformLocation(const std::string& name) const
{
    ensureCompiled();
    // -1 stands for an unlinked program as well as an unknown name. The setters ignore it, so
    // callers may pass the result on unchecked.
    if (!_linked) return -1;
    if (!gl::hasContext()) {
        auto found = _fakeLocations.find(name);
        return found == _fakeLocations.end() ? -1 : found->second;
    }
    return glGetUniformLocation(_program, name.c_str());
}

int GLProgram::getAttribLocation(const std::string& name) const
{
    ensureCompiled();
    if (!_linked) return -1;
    if (!gl::hasContext()) {
        if (name == ATTRIBUTE_NAME_POSITION) return VERTEX_ATTRIB_POSITION;
        if (name == ATTRIBUTE_NAME_COLOR) return VERTEX_ATTRIB_COLOR;
        if (name == ATTRIBUTE_NAME_TEX_COORD) return VERTEX_ATTRIB_TEX_COORD;
        // 3 is the first number after the fixed attributes. Every other name that occurs in the
        // vertex source gets this same number, so it tells presence and not a distinct slot.
        return _vertexSource.find(name) != std::string::npos ? 3 : -1;
    }
    return glGetAttribLocation(_program, name.c_str());
}

// Negative locations leave no record, just as GL ignores -1. The new values replace the whole old
// entry, so a shorter array leaves no stale tail. The pointer must give count floats.
void GLProgram::record(int location, const float* values, size_t count)
{
    if (location < 0) return;
    _recorded[location].assign(values, values + count);
}

// Null if the location was never set. The pointer stays valid while other locations are added, but
// its contents change with the next value set here.
const std::vector<float>* GLProgram::getRecordedUniform(int location) const
{
    auto found = _recorded.find(location);
    return found == _recorded.end() ? nullptr : &found->second;
}

void GLProgram::setUniformLocationWith1i(int location, int i1)
{
    // Recorded as a float like all other values, which is exact for integers up to 16777216.
    float value = float(i1);
    record(location, &value, 1);
    if (location >= 0 && gl::hasContext()) glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(int location, float f1)
{
    record(location, &f1, 1);
    if (location >= 0 && gl::hasContext()) glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(int location, float f1, float f2)
{
    const float v[] = {f1, f2};
    record(location, v, 2);
    if (location >= 0 && gl::hasContext()) glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3)
{
    const float v[] = {f1, f2, f3};
    record(location, v, 3);
    if (location >= 0 && gl::hasContext()) glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4)
{
    const float v[] = {f1, f2, f3, f4};
    record(location, v, 4);
    if (location >= 0 && gl::hasContext()) glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith1fv(int location, const float* values, unsigned count)
{
    record(location, values, count);
    if (location >= 0 && gl::hasContext()) glUniform1fv(location, GLsizei(count), values);
}

// In the array setters count is in elements, not floats: 3 here means three vec2 values, so 6
// floats are read and recorded.
void GLProgram::setUniformLocationWith2fv(int location, const float* values, unsigned count)
{
    record(location, values, size_t(count) * 2);
    if (location >= 0 && gl::hasContext()) glUniform2fv(location, GLsizei(count), values);
}

void GLProgram::setUniformLocationWith3fv(int location, const float* values, unsigned count)
{
    record(location, values, size_t(count) * 3);
    if (location >= 0 && gl::hasContext()) glUniform3fv(location, GLsizei(count), values);
}

void GLProgram::setUniformLocationWith4fv(int location, const float* values, unsigned count)
{
    record(location, values, size_t(count) * 4);
    if (location >= 0 && gl::hasContext()) glUniform4fv(location, GLsizei(count), values);
}

// Reads 16 floats per matrix, so 32 for a count of 2. GL_FALSE tells GL that they are already in
// column order.
void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrices, unsigned count)
{
    record(location, matrices, size_t(count) * 16);
    if (location >= 0 && gl::hasContext()) glUniformMatrix4fv(location, GLsizei(count), GL_FALSE, matrices);
}

void GLProgram::setUniformsForBuiltins()
{
    setUniformsForBuiltins(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    const Mat4 projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // The model-view matrix stands on the right, so it is applied to a vertex first and the
    // projection second.
    const Mat4 mvp = projection * modelView;
    // Matrices that the shader does not declare look up as -1 and are skipped; the built-in
    // shaders, for instance, declare only the combined one.
    setUniformLocationWithMatrix4fv(getUniformLocation(UNIFORM_NAME_P_MATRIX), projection.m, 1);
    setUniformLocationWithMatrix4fv(getUniformLocation(UNIFORM_NAME_MV_MATRIX), modelView.m, 1);
    setUniformLocationWithMatrix4fv(getUniformLocation(UNIFORM_NAME_MVP_MATRIX), mvp.m, 1);
}

} // namespace cocos2d
