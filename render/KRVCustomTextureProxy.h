#pragma once

#include "renderer/Texture2D.h"

namespace cocos2d {
class Sprite;
}

// Shows a GL texture that another part of the program made (the replay thumbnail) as an engine
// texture. The proxy takes the name over: destroying it deletes the GL texture.
class KRVCustomTextureProxy : public cocos2d::Texture2D {
public:
    // Takes the name, an RGBA8888 texture of width x height without mipmaps, drawn with the
    // position-texture program. The 2D binding is left as it was. False when GL reports an error.
    bool initWithName(unsigned name, int width, int height);

    // A sprite of width x height showing the texture, or null when initWithName fails (the name
    // is then still the caller's).
    static cocos2d::Sprite* createSprite(unsigned name, int width, int height);
};
