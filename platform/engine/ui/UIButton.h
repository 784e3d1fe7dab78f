#pragma once
// A push button: a normal, a pressed and a disabled picture, and an optional title. With nine
// slices on, the pictures take the button's size with their borders (the cap insets' outside)
// kept at their own width.

#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);

    Button();
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalTextureName() const { return _normalName; }
    const std::string& getPressedTextureName() const { return _pressedName; }
    const std::string& getDisabledTextureName() const { return _disabledName; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // The pictures' middle in their points from the top-left; an empty rectangle takes the
    // middle third of the normal picture.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsets; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _titleFontName; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    Label* getTitleRenderer() const { return _titleRenderer; }

    Size getVirtualRendererSize() const override;
    Sprite* getRendererNormal() const { return _normalRenderer; }
    Sprite* getRendererClicked() const { return _pressedRenderer; }
    Sprite* getRendererDisabled() const { return _disabledRenderer; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void ensureTitle();
    void applyCapInsets();

    Sprite* _normalRenderer = nullptr;
    Sprite* _pressedRenderer = nullptr;
    Sprite* _disabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;
    std::string _normalName, _pressedName, _disabledName;
    TextureResType _normalType = TextureResType::LOCAL, _pressedType = TextureResType::LOCAL,
                   _disabledType = TextureResType::LOCAL;
    bool _pressedLoaded = false;
    bool _disabledLoaded = false;
    bool _scale9Enabled = false;
    Rect _capInsets;
    std::string _titleFontName;
    float _titleFontSize = 14.0f;
};

} // namespace ui
} // namespace cocos2d
