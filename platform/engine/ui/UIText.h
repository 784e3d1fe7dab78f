#pragma once
// A text of the interface. While adapting (the default) its size is the size of the rendered
// text; with a text area it wraps inside a fixed rectangle.

#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    Text();
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    // Characters, not bytes.
    ssize_t getStringLength() const;

    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _textAreaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2), int blur = 0);
    void disableEffect();

    Size getVirtualRendererSize() const override;
    Label* getVirtualRenderer() const { return _label; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void textChanged();

    Label* _label = nullptr;
    std::string _fontName;
    float _fontSize = 10.0f;
    Size _textAreaSize;
};

} // namespace ui
} // namespace cocos2d
