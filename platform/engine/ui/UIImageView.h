#pragma once
// A picture widget: a file or a sprite frame, drawn with nearest filtering; with nine slices on,
// stretched with its borders (the cap insets' outside) kept at their own width.

#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);

    ImageView();
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return _textureName; }
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // The picture's middle in its points from the top-left; an empty rectangle takes its
    // middle third.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    Size getVirtualRendererSize() const override;
    Sprite* getVirtualRenderer() const { return _imageRenderer; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void applyCapInsets();

    Sprite* _imageRenderer = nullptr;
    std::string _textureName;
    TextureResType _textureType = TextureResType::LOCAL;
    bool _loaded = false;
    bool _scale9Enabled = false;
    Rect _capInsets;
};

} // namespace ui
} // namespace cocos2d
