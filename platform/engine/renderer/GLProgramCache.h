#pragma once
#include <string>
#include <unordered_map>

namespace cocos2d {

class GLProgram;

// Programs by key. The built-in programs (sprites, plain textures, colours, glyphs, alpha-test
// stencils) are made on first request, so the cache works before and without a GL context.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // Null for an unknown key.
    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);
    // Drops every program (built-ins are made again on the next request): used when the GL
    // context they belong to goes away.
    void purge();

private:
    GLProgramCache() = default;
    ~GLProgramCache();
    GLProgram* makeBuiltin(const std::string& key);

    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace cocos2d
