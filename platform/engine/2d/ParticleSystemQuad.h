#pragma once
#include "2d/Node.h"
#include "renderer/DrawHelpers.h"
#include "renderer/RenderCommand.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cocos2d {

class Texture2D;

// A gravity-mode particle emitter drawn as textured quads. Emitted particles keep their place
// in the scene when the emitter moves (a moving emitter leaves a trail). The emitter steps in
// its node update while running. Description files are XML property lists of emitter values
// (documented in docs/particle-format.md).
class ParticleSystemQuad : public Node {
public:
    static constexpr float DURATION_INFINITY = -1.0f;

    // Null (with a log line) when the file is missing or not a property list.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // An emitter with the given values (keys as in the files).
    static ParticleSystemQuad* createWithValues(const std::map<std::string, std::string>& values,
                                                const std::string& baseFolder = "");

    ParticleSystemQuad();
    ~ParticleSystemQuad() override;

    bool initWithFile(const std::string& plistFile);
    bool initWithValues(const std::map<std::string, std::string>& values, const std::string& baseFolder);

    // Ends emission; living particles finish their lives.
    void stopSystem();
    void resetSystem();
    bool isActive() const { return _active; }
    int getParticleCount() const { return int(_particles.size()); }
    int getTotalParticles() const { return _totalParticles; }

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    struct Particle {
        Vec2 position; // scene space
        Vec2 velocity;
        Color4F colour;
        Color4F deltaColour;
        float size = 0;
        float deltaSize = 0;
        float timeToLive = 0;
    };
    void emit(const Vec2& origin);
    float random11();

    std::vector<Particle> _particles;
    int _totalParticles = 0;
    float _duration = DURATION_INFINITY;
    float _elapsed = 0.0f;
    float _emitCounter = 0.0f;
    float _emissionRate = 0.0f;
    float _life = 1.0f, _lifeVar = 0.0f;
    float _angle = 90.0f, _angleVar = 0.0f;
    float _speed = 0.0f, _speedVar = 0.0f;
    Vec2 _gravity;
    Vec2 _sourceVar;
    float _startSize = 8.0f, _startSizeVar = 0.0f;
    float _endSize = -1.0f, _endSizeVar = 0.0f; // -1: same as the start size
    Color4F _startColour{1, 1, 1, 1}, _startColourVar{0, 0, 0, 0};
    Color4F _endColour{1, 1, 1, 0}, _endColourVar{0, 0, 0, 0};
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    Texture2D* _texture = nullptr;
    uint32_t _randomState = 0x9E3779B9u;
    CustomCommand _drawCommand;
    std::vector<V3F_C4B_T2F_Quad> _quads;
};

} // namespace cocos2d
