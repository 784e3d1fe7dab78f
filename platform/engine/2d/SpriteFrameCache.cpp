/*
 * Parses sprite-sheet JSON into named frames and keeps them in one shared cache.
 * addSpriteFramesWithFile resolves and reads the file, then hands over the text for parsing; a
 * malformed sheet or a missing texture fails the whole load, while a bad frame entry is skipped
 * alone. Two tables work together: _frames owns one reference per entry, and _sheets records the
 * names a sheet added, which serves both as the already-loaded test and as the list for removal by
 * file.
 */
#include "2d/SpriteFrameCache.h"

#include "2d/SpriteFrame.h"
#include "base/Macros.h"
#include "foundation/JsonText.h"
#include "renderer/ResourcePath.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>

namespace cocos2d {

namespace {

SpriteFrameCache* g_frameCache = nullptr;

// Finite numbers within the float range only: the checks below then compare real values.
bool readNumbers(const Json::Value& value, float* out, unsigned count)
{
    if (!value.isArray() || value.size() != count) return false;
    for (unsigned i = 0; i < count; ++i) {
        if (!value[i].isNumeric()) return false;
        const double number = value[i].asDouble();
        // Checked before the cast because a double outside float's range has no defined
        // conversion: 1e39 is refused here. A NaN would slip through the callers' less-than tests,
        // since its comparisons are false.
        if (!std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<float>::max())) return false;
        out[i] = float(number);
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    // Keeps the slash so a file name can be appended directly: "ui/menu.json" gives "ui/", and a
    // bare "menu.json" gives an empty text.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!g_frameCache) g_frameCache = new SpriteFrameCache();
    return g_frameCache;
}

void SpriteFrameCache::destroyInstance()
{
    delete g_frameCache;
    g_frameCache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache()
{
    removeSpriteFrames();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetPath) const
{
    return _sheets.count(resolveResourcePath(sheetPath)) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath)
{
    const std::string fullPath = resolveResourcePath(sheetPath);
    if (_sheets.count(fullPath)) return true;
    std::string text;
    if (!readResourceFile(fullPath, text)) {
        log("sprite sheet \"%s\" could not be read", sheetPath.c_str());
        return false;
    }
    // Passes the resolved path, because the sheet is recorded under it and the loaded test and
    // removal by file resolve their argument before looking it up.
    return addSpriteFramesWithFileContent(text, fullPath);
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& content, const std::string& sheetPath)
{
    Json::Value root;
    std::string errors;
    if (!qz::tools::parseJsonText(content, &root, &errors) || !root.isObject()) {
        log("sprite sheet \"%s\" is not valid JSON: %s", sheetPath.c_str(), errors.c_str());
        return false;
    }
    const Json::Value& textureName = root["texture"];
    const Json::Value& frames = root["frames"];
    if (!textureName.isString() || !frames.isObject()) {
        log("sprite sheet \"%s\" needs a \"texture\" text and a \"frames\" object", sheetPath.c_str());
        return false;
    }
    // The texture is looked for beside the sheet first, then through the search paths.
    std::string texturePath = folderOf(sheetPath) + textureName.asString();
    if (!isResourceFile(texturePath)) texturePath = textureName.asString();
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("sprite sheet \"%s\": texture \"%s\" missing", sheetPath.c_str(), textureName.asCString());
        return false;
    }

    // Creates the sheet's record only once its texture is there, so a failed load leaves no trace
    // and can be tried again. A sheet whose frames are all skipped still counts as loaded.
    auto& names = _sheets[sheetPath];
    const float texW = float(texture->getPixelsWide());
    const float texH = float(texture->getPixelsHigh());
    for (const std::string& name : frames.getMemberNames()) {
        const Json::Value& entry = frames[name];
        float r[4];
        // The order matters: the entry must be an object before it is indexed, and r holds values
        // only after readNumbers succeeds.
        if (!entry.isObject() || !readNumbers(entry["rect"], r, 4) || r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0) {
            log("sprite sheet \"%s\": frame \"%s\" has no valid \"rect\"", sheetPath.c_str(), name.c_str());
            continue;
        }
        // A missing key reads as null, which means not rotated.
        const Json::Value& turned = entry["rotated"];
        if (!turned.isNull() && !turned.isBool()) {
            log("sprite sheet \"%s\": frame \"%s\" has a \"rotated\" that is not true or false", sheetPath.c_str(),
                name.c_str());
            continue;
        }
        const bool rotated = turned.isBool() && turned.asBool();
        // A rotated frame covers height × width texels.
        const float coverW = rotated ? r[3] : r[2];
        // For example, rect [10, 20, 30, 50] on a 64x64 texture fits when rotated, reaching
        // 10+50=60 and 20+30=50, but is skipped when upright, since 20+50=70 passes the bottom
        // edge.
        const float coverH = rotated ? r[2] : r[3];
        if (r[0] + coverW > texW || r[1] + coverH > texH) {
            log("sprite sheet \"%s\": frame \"%s\" leaves the %gx%g texture", sheetPath.c_str(), name.c_str(), texW,
                texH);
            continue;
        }
        float offset[2] = {0, 0};
        // Without a "sourceSize" the frame counts as untrimmed, so its own size is the default.
        float source[2] = {r[2], r[3]};
        if (entry.isMember("offset") && !readNumbers(entry["offset"], offset, 2))
            log("sprite sheet \"%s\": frame \"%s\" offset ignored", sheetPath.c_str(), name.c_str());
        if (entry.isMember("sourceSize") &&
            (!readNumbers(entry["sourceSize"], source, 2) || source[0] < r[2] || source[1] < r[3])) {
            log("sprite sheet \"%s\": frame \"%s\" source size ignored", sheetPath.c_str(), name.c_str());
            // Restores both values, as readNumbers may have stored the first before failing on the
            // second.
            source[0] = r[2];
            source[1] = r[3];
        }
        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, Rect(r[0], r[1], r[2], r[3]), rotated, Vec2(offset[0], offset[1]),
                               Size(source[0], source[1]));
        addSpriteFrame(frame, name);
        // Drops the creation reference; addSpriteFrame took its own, so the cache is left as the
        // sole owner.
        frame->release();
        names.insert(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame) return;
    // Retained before the old entry is released: if the same frame is added again under its name,
    // releasing first could destroy it. A different frame under a taken name replaces the old one.
    frame->retain();
    auto found = _frames.find(name);
    if (found != _frames.end()) {
        found->second->release();
        found->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto found = _frames.find(name);
    // The pointer is borrowed; a caller that keeps it past the frame's removal must retain it.
    return found == _frames.end() ? nullptr : found->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto found = _frames.find(name);
    if (found == _frames.end()) return;
    SpriteFrame* frame = found->second;
    // The entry goes before the release, so the map never holds a pointer to a destroyed frame.
    // The name sets in _sheets are left alone here, because removeSpriteFramesFromFile is walking
    // one of them while it calls this.
    _frames.erase(found);
    frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetPath)
{
    auto found = _sheets.find(resolveResourcePath(sheetPath));
    if (found == _sheets.end()) return;
    for (const auto& name : found->second) removeSpriteFrameByName(name);
    _sheets.erase(found);
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the frame.
        if (it->second->getReferenceCount() == 1) {
            // Done before the map entry is erased, since the name is read from that entry.
            for (auto& sheet : _sheets) sheet.second.erase(it->first);
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    // Forgets sheets with no names left, so that adding such a file again really reloads it. A
    // sheet with even one surviving frame stays marked as loaded.
    for (auto it = _sheets.begin(); it != _sheets.end();) it = it->second.empty() ? _sheets.erase(it) : std::next(it);
}

void SpriteFrameCache::removeSpriteFrames()
{
    // Moves the frames to a local map first, so both tables are already empty while the releases
    // run. The clear gives the moved-from map a known state.
    auto frames = std::move(_frames);
    _frames.clear();
    _sheets.clear();
    for (auto& entry : frames) entry.second->release();
}

} // namespace cocos2d
