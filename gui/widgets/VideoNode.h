#pragma once
// Plays one video clip inside the scene graph, with its soundtrack as a separate streamed
// sound, and reports when it ends or a touch skips it. The owner removes the node in the
// completion callback.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "gui/widgets/VideoClipPlayer.h"

namespace cocos2d {
class EventListenerTouchOneByOne;
class Sprite;
class Texture2D;
} // namespace cocos2d
class DataTexture;

namespace qz::tools {
class Sound;
class StreamedSound;
} // namespace qz::tools

class VideoNode : public cocos2d::Node {
public:
    // Null when the clip cannot be opened (and then no sound starts).
    static VideoNode* create(const std::string& path, const std::string& soundName);

    ~VideoNode() override;

    bool init(const std::string& path, const std::string& soundName);
    // Scales the picture to width x height points.
    void fitToSize(float width, float height);
    // Called once with true when a touch skipped the video, false when it played to its end.
    void setOnFinished(std::function<void(bool skipped)> callback) { onFinished = std::move(callback); }
    void setSkippable(bool value) { skippable = value; }
    bool isSkippable() const { return skippable; }
    // Stops the soundtrack and the clip and reports a skip.
    void skip();
    void update(float dt) override;

    cocos2d::Sprite* getFrameSprite() const { return frameSprite; }
    const DataTexture* getFrameTexture() const { return frameTexture.get(); }
    qz::tools::StreamedSound* getSoundtrack() const { return soundtrack; }
    cocos2d::EventListenerTouchOneByOne* getTouchListener() const { return touchListener; }

    static constexpr int kTouchPriority = -10;
    static constexpr float kSoundtrackFade = 2.0f;

private:
    void startSoundtrack(const std::string& soundName);
    void stopSoundtrack();
    void showFrame(const uint8_t* pixels, int stride);
    void finish(bool skipped);

    VideoClipPlayer clip;
    std::unique_ptr<DataTexture> frameTexture;
    cocos2d::Texture2D* texture = nullptr; // what the sprite shows; retained here
    std::vector<uint8_t> upload;           // rows from the top, as the texture takes them
    cocos2d::Sprite* frameSprite = nullptr;
    qz::tools::StreamedSound* soundtrack = nullptr;
    cocos2d::EventListenerTouchOneByOne* touchListener = nullptr;
    std::function<void(bool)> onFinished;
    bool skippable = false;
    bool reported = false;
};
