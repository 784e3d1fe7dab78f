#pragma once
// A picture widget: a file or a sprite frame, drawn with nearest filtering.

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

    Size getVirtualRendererSize() const override;
    Sprite* getVirtualRenderer() const { return _imageRenderer; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

    Sprite* _imageRenderer = nullptr;
    std::string _textureName;
    TextureResType _textureType = TextureResType::LOCAL;
    bool _loaded = false;
};

} // namespace ui
} // namespace cocos2d
