/*
 * Turns a property list of emitter values into a set of moving particles and draws them as
 * textured quads. The file route parses text into a string map and then joins the map route, which
 * checks the particle count, fills the settings with defaults, picks a texture and schedules
 * update. Each update emits new particles while the emitter is active, then ages, moves and
 * removes living ones. Draw rebuilds the quads from that state and queues one command. Positions
 * are kept in world space, so particles already emitted don't follow the node when it moves.
 */
#include "2d/ParticleSystemQuad.h"

#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/RefHelpers.h"
#include "renderer/Renderer.h"
#include "renderer/ResourcePath.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cocos2d {

namespace {

// Largest emitter a file may ask for; more is a broken file, not an effect.
constexpr int kMaxParticles = 10000;

// Reads the top-level dictionary of an XML property list: <key>name</key> followed by one of
// <real>, <integer>, <string>, <true/>, <false/>. Nested containers are skipped.
bool parsePlist(const std::string& text, std::map<std::string, std::string>& out)
{
    // Plain text search rather than an XML parser. For "<key>angle</key><real>90</real>" it stores
    // "90" under "angle"; a repeated key keeps its last value. An unclosed key or value fails the
    // parse, but pairs read before it stay in the map.
    size_t pos = text.find("<dict>");
    if (pos == std::string::npos) return false;
    while (true) {
        const size_t keyStart = text.find("<key>", pos);
        if (keyStart == std::string::npos) break;
        const size_t keyEnd = text.find("</key>", keyStart);
        if (keyEnd == std::string::npos) return false;
        const std::string key = text.substr(keyStart + 5, keyEnd - keyStart - 5);
        size_t valueStart = text.find('<', keyEnd + 6);
        if (valueStart == std::string::npos) return false;
        const size_t tagEnd = text.find('>', valueStart);
        if (tagEnd == std::string::npos) return false;
        std::string tag = text.substr(valueStart + 1, tagEnd - valueStart - 1);
        // These tags close themselves, so there is no end tag to look for; they become "1" and "0"
        // so that number() can read them.
        if (tag == "true/" || tag == "false/") {
            out[key] = tag == "true/" ? "1" : "0";
            pos = tagEnd + 1;
            continue;
        }
        const std::string close = "</" + tag + ">";
        const size_t valueEnd = text.find(close, tagEnd);
        if (valueEnd == std::string::npos) return false;
        if (tag == "real" || tag == "integer" || tag == "string")
            out[key] = text.substr(tagEnd + 1, valueEnd - tagEnd - 1);
        // Values of other tags are dropped here, but the scan still has to move past them.
        pos = valueEnd + close.size();
    }
    return true;
}

// A missing key, text that doesn't start with a number, and an infinite or NaN value all give the
// fallback, so callers always get a finite value if their fallback is finite. Trailing text is
// ignored: "12abc" reads as 12.
float number(const std::map<std::string, std::string>& values, const char* key, float fallback)
{
    auto found = values.find(key);
    if (found == values.end()) return fallback;
    char* end = nullptr;
    const float value = std::strtof(found->second.c_str(), &end);
    return (end == found->second.c_str() || !std::isfinite(value)) ? fallback : value;
}

// A blend factor from a file: one of the factors the engine knows, else the fallback (with a
// log line). The number is compared, never converted: a negative or huge value read from a
// file must not become a GLenum.
GLenum blendFactor(const std::map<std::string, std::string>& values, const char* key, GLenum fallback)
{
    static const GLenum known[] = {blend::ZERO,      blend::ONE,
                                   blend::SRC_COLOR, blend::ONE_MINUS_SRC_COLOR,
                                   blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA,
                                   blend::DST_ALPHA, blend::ONE_MINUS_DST_ALPHA,
                                   blend::DST_COLOR, blend::ONE_MINUS_DST_COLOR};
    // A missing key comes back as the fallback itself, which matches the table without a log line
    // as long as the fallback is one of the known factors.
    const float value = number(values, key, float(fallback));
    for (GLenum factor : known)
        if (value == float(factor)) return factor;
    log("particle emitter: blend factor %g is not one the engine knows; %u is used", double(value), fallback);
    return fallback;
}

// Small round texture for emitters without a picture.
Texture2D* defaultParticleTexture()
{
    // The cache key lets emitters share one texture: the pixels are built only when the cache has
    // no entry for it.
    static const char* key = "/engine/particle-dot";
    Texture2D* texture = TextureCache::getInstance()->getTextureForKey(key);
    if (texture) return texture;
    const int n = 16;
    std::vector<unsigned char> pixels(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to the range -1 to 1 around the middle. Pixel 0 gives 0.5 / 16 *
            // 2 - 1 = -0.9375, so a corner lies about 1.33 from the centre and its alpha clamps to
            // 0. Pixel (7, 7) lies about 0.088 away and gets alpha 232.
            const float dx = (float(x) + 0.5f) / n * 2 - 1;
            const float dy = (float(y) + 0.5f) / n * 2 - 1;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            unsigned char* p = &pixels[(size_t(y) * n + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a * 255);
        }
    Image image;
    if (!image.initWithRawData(pixels.data(), ssize_t(pixels.size()), n, n, 8)) return nullptr;
    return TextureCache::getInstance()->addImage(&image, key);
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    return createAutoreleased<ParticleSystemQuad>([&](ParticleSystemQuad* p) { return p->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithValues(const std::map<std::string, std::string>& values,
                                                         const std::string& baseFolder)
{
    return createAutoreleased<ParticleSystemQuad>(
        [&](ParticleSystemQuad* p) { return p->initWithValues(values, baseFolder); });
}

ParticleSystemQuad::ParticleSystemQuad() = default;

ParticleSystemQuad::~ParticleSystemQuad()
{
    // Gives back the reference that setTexture holds through assignRetained.
    if (_texture) _texture->release();
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile)
{
    const std::string path = resolveResourcePath(plistFile);
    std::string text;
    if (!readResourceFile(path, text)) {
        log("particle file \"%s\" could not be read", plistFile.c_str());
        return false;
    }
    std::map<std::string, std::string> values;
    if (!parsePlist(text, values) || values.empty()) {
        log("particle file \"%s\" is not a property list of emitter values", plistFile.c_str());
        return false;
    }
    // The folder keeps its slash because the texture name is appended to it directly:
    // "fx/fire.plist" gives "fx/". A path without a slash gives an empty folder.
    const auto slash = path.find_last_of('/');
    return initWithValues(values, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

bool ParticleSystemQuad::initWithValues(const std::map<std::string, std::string>& v, const std::string& baseFolder)
{
    if (!Node::init()) return false;
    const float particles = number(v, "maxParticles", 100);
    // Checked while still a float, before the conversion to int, so a huge number can't overflow
    // it. Fractions are cut off: 100.7 becomes 100.
    if (!(particles >= 1.0f && particles <= float(kMaxParticles))) {
        log("particle emitter with %g particles refused", double(particles));
        return false;
    }
    _totalParticles = int(particles);
    _duration = number(v, "duration", DURATION_INFINITY);
    // "particleLifespan" wins over "life", and one second applies when neither is usable.
    _life = std::max(0.0f, number(v, "particleLifespan", number(v, "life", 1.0f)));
    _lifeVar = std::max(0.0f, number(v, "particleLifespanVariance", number(v, "lifeVariance", 0.0f)));
    _angle = number(v, "angle", 90);
    _angleVar = number(v, "angleVariance", 0);
    _speed = number(v, "speed", 0);
    _speedVar = number(v, "speedVariance", 0);
    _gravity = Vec2(number(v, "gravityx", 0), number(v, "gravityy", 0));
    _sourceVar = Vec2(number(v, "sourcePositionVariancex", 0), number(v, "sourcePositionVariancey", 0));
    _startSize = std::max(0.0f, number(v, "startParticleSize", 8));
    _startSizeVar = number(v, "startParticleSizeVariance", 0);
    // A negative finish size means the particle keeps its starting size; emit tests for it.
    _endSize = number(v, "finishParticleSize", -1);
    _endSizeVar = number(v, "finishParticleSizeVariance", 0);
    _startColour = Color4F(number(v, "startColorRed", 1), number(v, "startColorGreen", 1),
                           number(v, "startColorBlue", 1), number(v, "startColorAlpha", 1));
    _startColourVar = Color4F(number(v, "startColorVarianceRed", 0), number(v, "startColorVarianceGreen", 0),
                              number(v, "startColorVarianceBlue", 0), number(v, "startColorVarianceAlpha", 0));
    _endColour = Color4F(number(v, "finishColorRed", 1), number(v, "finishColorGreen", 1),
                         number(v, "finishColorBlue", 1), number(v, "finishColorAlpha", 0));
    _endColourVar = Color4F(number(v, "finishColorVarianceRed", 0), number(v, "finishColorVarianceGreen", 0),
                            number(v, "finishColorVarianceBlue", 0), number(v, "finishColorVarianceAlpha", 0));
    const float rate = number(v, "emissionRate", -1);
    // Without a positive rate, the emitter aims to replace particles as fast as they expire: 100
    // particles living 2 seconds give 50 per second. A zero life would divide by zero, so the
    // particle count itself becomes the rate.
    _emissionRate = rate > 0 ? rate : (_life > 0 ? float(_totalParticles) / _life : float(_totalParticles));
    _blendFunc = BlendFunc{blendFactor(v, "blendFuncSource", blend::SRC_ALPHA),
                           blendFactor(v, "blendFuncDestination", blend::ONE_MINUS_SRC_ALPHA)};

    Texture2D* texture = nullptr;
    auto name = v.find("textureFileName");
    if (name != v.end() && !name->second.empty()) {
        // Beside the description first, then through the search paths; only plain names.
        if (name->second.find("..") == std::string::npos) {
            if (isResourceFile(baseFolder + name->second))
                texture = TextureCache::getInstance()->addImage(baseFolder + name->second);
            if (!texture) texture = TextureCache::getInstance()->addImage(name->second);
        }
        if (!texture) log("particle texture \"%s\" missing: a round dot is used", name->second.c_str());
    }
    setTexture(texture ? texture : defaultParticleTexture());
    // Update never lets the count pass _totalParticles, so adding particles doesn't reallocate.
    _particles.reserve(size_t(_totalParticles));
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    // Mixing in the object's address gives emitters that exist side by side different random
    // sequences.
    _randomState ^= uint32_t(reinterpret_cast<uintptr_t>(this));
    scheduleUpdate();
    return true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    assignRetained(_texture, texture);
}

void ParticleSystemQuad::onEnter()
{
    Node::onEnter();
    // Cleanup stops a node's schedules, so an emitter that was removed with cleanup and added
    // again needs its update scheduled anew.
    scheduleUpdate();
}

float ParticleSystemQuad::random11()
{
    // xorshift32: cosmetic randomness of our own, leaving the simulation's generator alone.
    _randomState ^= _randomState << 13;
    _randomState ^= _randomState >> 17;
    _randomState ^= _randomState << 5;
    // The low 24 bits divided by 2^23 give 0 up to just under 2, so the result runs from -1
    // inclusive to 1 exclusive.
    return float(_randomState & 0xFFFFFF) / float(0x800000) - 1.0f;
}

void ParticleSystemQuad::stopSystem()
{
    // Only emission ends here; living particles keep moving in update until their time runs out.
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystemQuad::resetSystem()
{
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    // Unlike stopSystem, a reset drops the living particles at once.
    _particles.clear();
}

void ParticleSystemQuad::emit(const Vec2& origin)
{
    Particle p;
    p.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    p.position = origin + Vec2(_sourceVar.x * random11(), _sourceVar.y * random11());
    // Degrees to radians. The angle is counterclockwise from the x axis, so 90 sends particles
    // straight up.
    const float angle = (_angle + _angleVar * random11()) * 0.01745329252f;
    const float speed = _speed + _speedVar * random11();
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    auto clamp01 = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    p.colour = Color4F(clamp01(_startColour.r + _startColourVar.r * random11()),
                       clamp01(_startColour.g + _startColourVar.g * random11()),
                       clamp01(_startColour.b + _startColourVar.b * random11()),
                       clamp01(_startColour.a + _startColourVar.a * random11()));
    const Color4F end(
        clamp01(_endColour.r + _endColourVar.r * random11()), clamp01(_endColour.g + _endColourVar.g * random11()),
        clamp01(_endColour.b + _endColourVar.b * random11()), clamp01(_endColour.a + _endColourVar.a * random11()));
    p.size = std::max(0.0f, _startSize + _startSizeVar * random11());
    // The configured value is tested before variance is applied, so a negative finish size ignores
    // its variance and yields a size change of zero.
    const float endSize = _endSize < 0 ? p.size : std::max(0.0f, _endSize + _endSizeVar * random11());
    // Changes are stored per second: alpha going from 1 to 0 over 2 seconds gives -0.5. A particle
    // with no life skips the division and is removed by the loop in update that follows.
    if (p.timeToLive > 0) {
        p.deltaColour = Color4F((end.r - p.colour.r) / p.timeToLive, (end.g - p.colour.g) / p.timeToLive,
                                (end.b - p.colour.b) / p.timeToLive, (end.a - p.colour.a) / p.timeToLive);
        p.deltaSize = (endSize - p.size) / p.timeToLive;
    }
    _particles.push_back(p);
}

void ParticleSystemQuad::update(float dt)
{
    if (dt < 0) return;
    if (_active && _emissionRate > 0) {
        const float interval = 1.0f / _emissionRate;
        const Vec2 origin = convertToWorldSpace(Vec2());
        _emitCounter += dt;
        // Time left over carries into the next update: at 50 per second the interval is 0.02, so a
        // dt of 0.05 emits two particles and keeps about 0.01.
        while (int(_particles.size()) < _totalParticles && _emitCounter > interval) {
            emit(origin);
            _emitCounter -= interval;
        }
        // While the emitter is full, waiting time is capped at one interval; otherwise it would
        // pile up and burst out as soon as places became free.
        if (int(_particles.size()) >= _totalParticles) _emitCounter = std::min(_emitCounter, interval);
        _elapsed += dt;
        // A negative duration never ends emission.
        if (_duration >= 0 && _elapsed > _duration) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but doesn't preserve
            // their order. The index stays put so that the moved particle is processed too.
            _particles[i] = _particles.back();
            _particles.pop_back();
            continue;
        }
        // Velocity changes before position, so gravity already counts in this step: from rest,
        // gravity -10 and dt 0.1 give velocity -1 and a move of -0.1.
        p.velocity += _gravity * dt;
        p.position += p.velocity * dt;
        p.colour.r += p.deltaColour.r * dt;
        p.colour.g += p.deltaColour.g * dt;
        p.colour.b += p.deltaColour.b * dt;
        p.colour.a += p.deltaColour.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        ++i;
    }
    // Waits for the last particle to expire, not just for emission to stop. Removal drops the
    // parent's reference, which may be the last one, so no member may be touched after it.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t /*flags*/)
{
    if (!renderer || !_texture || _particles.empty()) return;
    _quads.resize(_particles.size());
    // Clamping comes first because stepping the colours in update can carry them slightly past 0
    // or 1, which would wrap in a byte. Rounding maps 0.5 to 128.
    auto byte = [](float x) { return GLubyte(std::lround(std::clamp(x, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        const float h = p.size / 2;
        const Color4B c(byte(p.colour.r), byte(p.colour.g), byte(p.colour.b), byte(p.colour.a));
        V3F_C4B_T2F_Quad& q = _quads[i];
        // The position is the quad's centre: size 8 at (100, 50) spans 96 to 104 and 46 to 54. The
        // texture's v runs downwards, 1 at the bottom edge and 0 at the top.
        q.bl = {Vec3(p.position.x - h, p.position.y - h, 0), c, {0, 1}};
        q.br = {Vec3(p.position.x + h, p.position.y - h, 0), c, {1, 1}};
        q.tl = {Vec3(p.position.x - h, p.position.y + h, 0), c, {0, 0}};
        q.tr = {Vec3(p.position.x + h, p.position.y + h, 0), c, {1, 0}};
    }
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    _drawCommand.init(_globalZOrder);
    // Particles live in scene space: drawn with the identity model-view.
    _drawCommand.func = [this, program, name = _texture->getName(), blend = _blendFunc]() {
        gl::drawQuads(_quads.data(), _quads.size(), name, program, blend, Mat4::IDENTITY);
    };
    renderer->addCommand(&_drawCommand);
}

} // namespace cocos2d
