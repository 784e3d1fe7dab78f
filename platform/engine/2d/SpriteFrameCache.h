#pragma once
#include <set>
#include <string>
#include <unordered_map>

namespace cocos2d {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, loaded from sprite-sheet files (the JSON format of
// docs/sprite-sheet-format.md). The cache holds one reference to each frame.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of a sheet. A sheet that cannot be read is refused with a log line;
    // frames whose rectangle leaves the texture are skipped with a log line. Loading the same
    // file again does nothing. Returns whether the sheet was loaded.
    bool addSpriteFramesWithFile(const std::string& sheetPath);
    // Same with the sheet's text already in memory; texture paths are resolved beside sheetPath.
    bool addSpriteFramesWithFileContent(const std::string& content, const std::string& sheetPath);
    bool isSpriteFramesWithFileLoaded(const std::string& sheetPath) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has the name (callers use it as an existence test: no log).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& sheetPath);
    // Frames only the cache still holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::unordered_map<std::string, SpriteFrame*> _frames;
    // Sheet file → names of the frames it added.
    std::unordered_map<std::string, std::set<std::string>> _sheets;
};

} // namespace cocos2d
