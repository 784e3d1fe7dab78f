/*
 * Stores uniform values by name for one program and sends them to GL when the state is applied.
 * The setters only write into a map; apply() makes the program current, sets the built-in matrices
 * and then walks the map, looking up each location at that moment. Values are kept as floats with
 * a kind and an element count, which together pick the upload call. A table shared by the whole
 * file maps a program to its shared state, and the destructor takes its own entry out again.
 */
#include "renderer/GLProgramState.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/RefHelpers.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {
// The table holds plain pointers and counts no reference to the programs or the states in it.
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates()
{
    static std::unordered_map<GLProgram*, GLProgramState*> states;
    return states;
}
} // namespace

GLProgramState::GLProgramState(GLProgram* program)
{
    setGLProgram(program);
}

GLProgramState::~GLProgramState()
{
    // Gives back the references that setUniformTexture() took.
    for (auto& entry : _values)
        if (entry.second.texture) entry.second.texture->release();
    // A state made by create() can exist beside the shared one for the same program, so the entry
    // goes only if it points to this object. This happens before the program is released, while
    // the key still names a living program.
    auto& shared = sharedStates();
    auto found = shared.find(_program);
    if (found != shared.end() && found->second == this) shared.erase(found);
    if (_program) _program->release();
}

GLProgramState* GLProgramState::create(GLProgram* program)
{
    if (!program) return nullptr;
    auto* state = new GLProgramState(program);
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    if (!program) return nullptr;
    auto& shared = sharedStates();
    auto found = shared.find(program);
    // Every caller gets the same object, so a uniform set through one user shows up for all of
    // them. Use create() for values of one's own.
    if (found != shared.end()) return found->second;
    // The shared table keeps no reference: the state lives while its users hold it.
    auto* state = create(program);
    shared.emplace(program, state);
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name)
{
    // An unknown name gives a null program, which comes back as a null state.
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

void GLProgramState::purgeSharedStates()
{
    sharedStates().clear();
}

void GLProgramState::setGLProgram(GLProgram* program)
{
    // Stored values stay when the program changes; they are matched to the new one by name at the
    // next applyUniforms().
    assignRetained(_program, program);
}

void GLProgramState::store(const std::string& name, Kind kind, const float* values, size_t n, unsigned count)
{
    // The entry is made on first use and overwritten after that. The floats are copied, so the
    // caller's array may go away; n counts floats and count counts elements, so three Vec2 values
    // arrive as n = 6, count = 3.
    Value& value = _values[name];
    value.kind = kind;
    value.data.assign(values, values + n);
    value.count = count;
}

void GLProgramState::setUniformInt(const std::string& name, int value)
{
    float f = float(value);
    store(name, Kind::Int, &f, 1, 1);
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    store(name, Kind::Float, &value, 1, 1);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value)
{
    const float v[] = {value.x, value.y};
    store(name, Kind::Vec2, v, 2, 1);
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value)
{
    const float v[] = {value.x, value.y, value.z};
    store(name, Kind::Vec3, v, 3, 1);
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value)
{
    const float v[] = {value.x, value.y, value.z, value.w};
    store(name, Kind::Vec4, v, 4, 1);
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value)
{
    store(name, Kind::Mat4, value.m, 16, 1);
}

void GLProgramState::setUniformFloatv(const std::string& name, const float* values, unsigned count)
{
    store(name, Kind::Float, values, count, count);
}

void GLProgramState::setUniformVec2v(const std::string& name, const float* values, unsigned count)
{
    store(name, Kind::Vec2, values, size_t(count) * 2, count);
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture, int unit)
{
    float f = float(unit);
    Value& value = _values[name];
    // The new texture is retained before the old one is released, so setting the same texture
    // again can't drop its last reference in between.
    if (texture) texture->retain();
    if (value.texture) value.texture->release();
    value.kind = Kind::Texture;
    value.data.assign(1, f);
    value.count = 1;
    value.texture = texture;
}

const std::vector<float>* GLProgramState::getUniformValue(const std::string& name) const
{
    auto found = _values.find(name);
    // The pointer leads into the stored entry, so a later set of the same name changes what it
    // shows. For a texture the single float is its unit.
    return found == _values.end() ? nullptr : &found->second.data;
}

void GLProgramState::apply(const Mat4& modelView)
{
    if (!_program) return;
    // GL sets uniforms on the program in use, so this comes first. Stored values follow the
    // built-ins and therefore win if they share a name.
    _program->use();
    _program->setUniformsForBuiltins(modelView);
    applyUniforms();
}

void GLProgramState::applyUniforms()
{
    if (!_program) return;
    for (auto& [name, value] : _values) {
        const int location = _program->getUniformLocation(name);
        // The program has no active uniform of this name; the value is skipped but stays stored.
        if (location < 0) continue;
        const float* d = value.data.data();
        switch (value.kind) {
        case Kind::Int:
            _program->setUniformLocationWith1i(location, int(d[0]));
            break;
        case Kind::Float:
            _program->setUniformLocationWith1fv(location, d, value.count);
            break;
        case Kind::Vec2:
            _program->setUniformLocationWith2fv(location, d, value.count);
            break;
        case Kind::Vec3:
            _program->setUniformLocationWith3fv(location, d, value.count);
            break;
        case Kind::Vec4:
            _program->setUniformLocationWith4fv(location, d, value.count);
            break;
        case Kind::Mat4:
            _program->setUniformLocationWithMatrix4fv(location, d, value.count);
            break;
        case Kind::Texture:
            // The sampler receives the unit number, not the GL texture name: for unit 1 the
            // texture is bound to GL_TEXTURE1 and the uniform is set to 1. With a null texture the
            // unit keeps whatever is bound there.
            if (value.texture) value.texture->bind(int(d[0]));
            _program->setUniformLocationWith1i(location, int(d[0]));
            break;
        }
    }
}

} // namespace cocos2d
