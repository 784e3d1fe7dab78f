/*
 * Copies decoded frames into a texture on a child sprite, one at most per update, and ties the
 * clip to a soundtrack and a touch listener. init opens the clip first, so a failure there leaves
 * no sound or listener behind. Playback ends through update, when the clip is finished, or through
 * skip; both stop the soundtrack and meet in finish, which reports once.
 */
#include "gui/widgets/VideoNode.h"

#include "gui/Audio.h"
#include "foundation/Log.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/StreamedSound.h"
#include "pictures/DataTexture.h"
#include "2d/Sprite.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Touch.h"
#include "renderer/Texture2D.h"

VideoNode* VideoNode::create(const std::string& path, const std::string& soundName)
{
    auto* node = new (std::nothrow) VideoNode();
    if (node != nullptr && node->init(path, soundName)) {
        node->autorelease();
        return node;
    }
    // Deleting is enough after a failed init: the destructor checks each pointer it cleans up and
    // closes the clip.
    delete node;
    return nullptr;
}

VideoNode::~VideoNode()
{
    unscheduleUpdate();
    if (touchListener != nullptr) _eventDispatcher->removeEventListener(touchListener);
    onFinished = nullptr;
    stopSoundtrack();
    clip.close();
    if (texture != nullptr) texture->release();
}

bool VideoNode::init(const std::string& path, const std::string& soundName)
{
    if (!Node::init()) return false;
    clip.open(path, 1);
    if (!clip.isOpen()) {
        qz::tools::log("[VideoNode::init] the clip '%s' cannot be opened", path.c_str());
        return false;
    }
    const int width = clip.getWidth();
    const int height = clip.getHeight();
    frameTexture = DataTexture::create(width, height);
    frameTexture->fill(DataTexture::rgba(0, 0, 0, 255));
    upload.assign(size_t(width) * size_t(height) * 4, 0);
    // Sets each fourth byte, the alpha, so the sprite shows opaque black until the first frame
    // comes; a 2 x 1 picture has them at 3 and 7.
    for (size_t i = 3; i < upload.size(); i += 4) upload[i] = 255;
    texture = new cocos2d::Texture2D();
    if (!texture->initWithData(upload.data(), ssize_t(upload.size()), cocos2d::Texture2D::PixelFormat::RGBA8888, width,
                               height, cocos2d::Size(float(width), float(height)))) {
        return false;
    }
    frameSprite = cocos2d::Sprite::createWithTexture(texture, cocos2d::Rect(0, 0, float(width), float(height)), false);
    frameSprite->setPosition(cocos2d::Vec2::ZERO);
    frameSprite->setAnchorPoint(cocos2d::Vec2::ZERO);
    addChild(frameSprite);

    startSoundtrack(soundName);

    scheduleUpdate();
    touchListener = cocos2d::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    // A touch that begins on the picture is claimed and swallowed even while skippable is false,
    // so nothing below reacts to it. The skip comes on release, wherever the finger is by then.
    touchListener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) {
        const cocos2d::Vec2 point = convertToNodeSpace(touch->getLocation());
        return frameSprite->getBoundingBox().containsPoint(point);
    };
    touchListener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) {
        if (skippable) skip();
    };
    // A fixed priority listener is not tied to the node's life, so the destructor has to remove
    // it; otherwise its lambdas would use a dead node.
    _eventDispatcher->addEventListenerWithFixedPriority(touchListener, kTouchPriority);
    onFinished = nullptr;
    skippable = false;
    return true;
}

void VideoNode::startSoundtrack(const std::string& soundName)
{
    qz::tools::SoundEngine& engine = audio::engine();
    // The cast gives null both for an unknown name and for a sound of another type; a streamed
    // sound already there is used again and keeps its category.
    soundtrack = dynamic_cast<qz::tools::StreamedSound*>(engine.getSound(soundName));
    if (soundtrack == nullptr) {
        soundtrack = engine.createSound<qz::tools::StreamedSound>(soundName);
        soundtrack->setCategory("music");
    }
    soundtrack->load(soundName);
    soundtrack->setFadeInDuration(kSoundtrackFade);
    soundtrack->setFadeOutDuration(kSoundtrackFade);
    soundtrack->play();
}

void VideoNode::stopSoundtrack()
{
    if (soundtrack == nullptr) return;
    soundtrack->stopNow();
    audio::engine().destroySound(soundtrack);
    soundtrack = nullptr;
}

void VideoNode::fitToSize(float width, float height)
{
    if (frameTexture == nullptr) return;
    // The scale is set from the picture's own size, not multiplied onto the old one, so calls do
    // not add up: 640 wide fitted to 960 gives 1.5.
    frameSprite->setScaleX(width / float(frameTexture->getWidth()));
    frameSprite->setScaleY(height / float(frameTexture->getHeight()));
}

void VideoNode::skip()
{
    stopSoundtrack();
    // With the clip closed, isFinished and isOpen are both false, so later updates do nothing.
    clip.close();
    finish(true);
}

void VideoNode::finish(bool skipped)
{
    if (reported) return; // one report, whether the owner removes the node or not
    // Set before the callback runs, so a skip called from inside it reports nothing more.
    reported = true;
    if (!onFinished) return;
    // The owner removes the node in the callback: it stays alive until the frame ends.
    retain();
    // A copy is called, so the running function survives if the callback replaces onFinished.
    std::function<void(bool)> callback = onFinished;
    callback(skipped);
    autorelease();
}

void VideoNode::update(float dt)
{
    // A finished clip stays open, so this branch is taken on each further update; the null
    // soundtrack and the reported flag make the repeats harmless.
    if (clip.isFinished()) {
        stopSoundtrack();
        finish(false);
        return;
    }
    if (!clip.isOpen()) return;
    clip.update(dt);
    if (const uint8_t* pixels = clip.fetchFrame()) {
        showFrame(pixels, clip.getStride());
        // Given back only after showFrame has copied the pixels, which lie in the frame itself.
        clip.releaseFrame();
    }
}

void VideoNode::showFrame(const uint8_t* pixels, int stride)
{
    const int width = frameTexture->getWidth();
    const int height = frameTexture->getHeight();
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride and not by the width, because a clip with alpha stores more
        // pixels in a row than are shown.
        const uint8_t* row = pixels + size_t(y) * size_t(stride);
        uint8_t* out = &upload[size_t(y) * size_t(width) * 4];
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * 4;
            // Frame bytes are blue, green, red: the texture wants red, green, blue, alpha.
            frameTexture->at(x, height - 1 - y) = DataTexture::rgba(p[2], p[1], p[0], 255);
            out[x * 4 + 0] = p[2];
            out[x * 4 + 1] = p[1];
            out[x * 4 + 2] = p[0];
            out[x * 4 + 3] = 255;
        }
    }
    frameTexture->setDirty(false);
    texture->updateWithData(upload.data(), 0, 0, width, height);
}
