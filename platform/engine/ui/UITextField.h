#pragma once
// A one-line text input. Typed text arrives through the text-input dispatcher while the field
// is attached; a touch that ends on the field attaches it.

#include "base/IMEDispatcher.h"
#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

class TextField : public Widget, public IMEDelegate {
public:
    // The numbers are compared by game code: keep them.
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    TextField();
    ~TextField() override;
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Characters, not bytes.
    int getStringLength() const;

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setPlaceHolderColor(const Color3B& color);
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return _placeHolderColor; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return _passwordEnabled; }

    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return _cursorEnabled; }
    void setCursorChar(char cursor);
    char getCursorChar() const { return _cursorChar; }

    bool attachWithIME();
    bool detachWithIME();
    bool isAttachedWithIME() const { return _attached; }
    // Flags asked for by callers that end editing in two steps ("set to detach, then detach").
    void setDetachWithIME(bool detach) { _detachWithIME = detach; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setAttachWithIME(bool attach) { _attachWithIME = attach; }
    bool getAttachWithIME() const { return _attachWithIME; }

    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }

    // What the field shows: the text (or the placeholder), plus the cursor while attached.
    std::string getDisplayedText() const;
    Label* getVirtualRenderer() const { return _label; }
    Size getVirtualRendererSize() const override;

    // Text input.
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;

    void onExit() override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void releaseUpEvent() override;
    void onSizeChanged() override;
    void dispatchEvent(EventType type);
    void refresh();

    Label* _label = nullptr;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    float _fontSize = 20.0f;
    Color4B _textColor = Color4B(255, 255, 255, 255);
    Color4B _placeHolderColor = Color4B(127, 127, 127, 255);
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    bool _cursorEnabled = false;
    char _cursorChar = '|';
    bool _attached = false;
    bool _detachWithIME = false;
    bool _attachWithIME = false;
    bool _dying = false;
    ccTextFieldCallback _eventCallback;
};

} // namespace ui
} // namespace cocos2d
