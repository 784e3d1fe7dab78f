/*
 * Edits a UTF-8 string fed by the input method and shows it through one label. Changes to the
 * text, colours, font or attachment are stored in fields first and then go through refresh(),
 * which picks the colour, builds the shown string and adapts the size. A finished touch asks for
 * the input method, but the field counts as attached only once didAttachWithIME arrives. Typing
 * then comes in through insertText and deleteBackward, which tell the listener after the label is
 * up to date.
 */
#include "ui/UITextField.h"

#include "2d/Label.h"
#include "renderer/RefHelpers.h"
#include "ui/UIHelpers.h"

namespace cocos2d {
namespace ui {

TextField* TextField::create()
{
    return createAutoreleased<TextField>([](TextField* f) { return f->init(); });
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    TextField* field = create();
    if (!field) return nullptr;
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    field->setPlaceHolder(placeholder);
    return field;
}

TextField::TextField() = default;

TextField::~TextField()
{
    // No listener hears about a field that is going away.
    _dying = true;
    // A didDetachWithIME that comes from this call still runs the TextField version, which returns
    // on _dying before it refreshes or sends an event.
    IMEDelegate::detachWithIME();
}

bool TextField::init()
{
    if (!Widget::init()) return false;
    _label = detail::createTextRenderer(_fontName, _fontSize);
    if (!_label) return false;
    // At z -1 Widget::visit draws the label before the field itself and before its ordinary
    // children.
    addProtectedChild(_label, -1, -1);
    // Set before refresh(), so that adaptRenderers takes the field's size from the label.
    _ignoreSize = true;
    setTouchEnabled(true);
    refresh();
    return true;
}

Widget* TextField::createCloneInstance()
{
    return TextField::create();
}

int TextField::getStringLength() const
{
    return detail::utf8Length(_text);
}

void TextField::setString(const std::string& text)
{
    _text = text;
    // The limit counts characters, the resize counts bytes: with a limit of 3, "añbc" (5 bytes) is
    // cut to "añb" (4 bytes). No event is sent for text set by code.
    if (_maxLengthEnabled && _maxLength >= 0 && detail::utf8Length(_text) > _maxLength)
        _text.resize(detail::utf8PrefixBytes(_text, _maxLength));
    refresh();
}

void TextField::setPlaceHolder(const std::string& text)
{
    _placeHolder = text;
    refresh();
}

void TextField::setPlaceHolderColor(const Color3B& color)
{
    setPlaceHolderColor(Color4B(color.r, color.g, color.b, 255));
}

void TextField::setPlaceHolderColor(const Color4B& color)
{
    _placeHolderColor = color;
    refresh();
}

void TextField::setTextColor(const Color4B& color)
{
    _textColor = color;
    refresh();
}

void TextField::setFontName(const std::string& name)
{
    _fontName = name;
    detail::setTextFont(_label, _fontName, _fontSize);
    refresh();
}

void TextField::setFontSize(float size)
{
    _fontSize = size;
    detail::setTextFont(_label, _fontName, _fontSize);
    refresh();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _label->setHorizontalAlignment(alignment);
}
void TextField::setTextVerticalAlignment(TextVAlignment alignment)
{
    _label->setVerticalAlignment(alignment);
}

void TextField::setPasswordEnabled(bool enabled)
{
    _passwordEnabled = enabled;
    refresh();
}

void TextField::setCursorEnabled(bool enabled)
{
    _cursorEnabled = enabled;
    refresh();
}

void TextField::setCursorChar(char cursor)
{
    _cursorChar = cursor;
    refresh();
}

std::string TextField::getDisplayedText() const
{
    std::string shown;
    // The placeholder returns before masking, so it stays readable in a password field and never
    // carries a cursor.
    if (_text.empty() && !_attached) return _placeHolder;
    // One star stands for one character, not one byte: "añb" has 4 bytes and shows 3 stars.
    if (_passwordEnabled)
        shown.assign(static_cast<size_t>(detail::utf8Length(_text)), '*');
    else
        shown = _text;
    if (_attached && _cursorEnabled) shown.push_back(_cursorChar);
    return shown;
}

Size TextField::getVirtualRendererSize() const
{
    return _label->getContentSize();
}

void TextField::refresh()
{
    if (!_label) return;
    const bool placeholder = _text.empty() && !_attached;
    _label->setTextColor(placeholder ? _placeHolderColor : _textColor);
    _label->setString(getDisplayedText());
    adaptRenderers();
}

void TextField::onSizeChanged()
{
    if (!_label) return;
    // With a fixed size the field dictates the label's box; while adapting, the label dictates the
    // field's size and its dimensions are left alone.
    if (!_ignoreSize) _label->setDimensions(_contentSize.width, _contentSize.height);
    _label->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

bool TextField::attachWithIME()
{
    return IMEDelegate::attachWithIME();
}

bool TextField::detachWithIME()
{
    return IMEDelegate::detachWithIME();
}

void TextField::didAttachWithIME()
{
    // A repeated notification is dropped, so the listener gets one event per attachment.
    if (_attached) return;
    _attached = true;
    refresh();
    dispatchEvent(EventType::ATTACH_WITH_IME);
}

void TextField::didDetachWithIME()
{
    if (!_attached) return;
    _attached = false;
    // Drops a pending request, so it does not carry over into the next attachment.
    _detachWithIME = false;
    if (_dying) return;
    refresh();
    dispatchEvent(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const char* text, size_t length)
{
    if (!text || length == 0 || !_enabled) return;
    std::string typed;
    // Line breaks and other control characters are not part of a one-line text.
    for (size_t i = 0; i < length; ++i) {
        // Bytes of multi-byte characters are 0x80 and above; without the cast they would be
        // negative where char is signed and would be filtered out.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7F) typed.push_back(static_cast<char>(c));
    }
    if (typed.empty()) return;
    if (_maxLengthEnabled) {
        // With a maximum of 5 and 3 characters present, room is 2, so only the first 2 typed
        // characters are kept. A full field returns without an event.
        int room = _maxLength - detail::utf8Length(_text);
        if (room <= 0) return;
        typed.resize(detail::utf8PrefixBytes(typed, room));
    }
    _text += typed;
    refresh();
    dispatchEvent(EventType::INSERT_TEXT);
}

void TextField::deleteBackward()
{
    if (_text.empty() || !_enabled) return;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to remove a whole character: "aé" is 61
    // C3 A9, cut goes from 2 to 1, and "a" remains.
    size_t cut = _text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80) --cut;
    _text.resize(cut);
    refresh();
    dispatchEvent(EventType::DELETE_BACKWARD);
}

void TextField::releaseUpEvent()
{
    // The listeners called below may release, disable or remove the field, hence the extra
    // reference and the check of its state afterwards.
    retain();
    Widget::releaseUpEvent();
    if (_enabled && isRunning()) attachWithIME();
    release();
}

void TextField::onExit()
{
    // Editing ends while the field is still running, before Widget::onExit stops it.
    detachWithIME();
    Widget::onExit();
}

void TextField::dispatchEvent(EventType type)
{
    detail::callListener(this, _eventCallback, type);
}

void TextField::copySpecialProperties(Widget* model)
{
    auto* field = dynamic_cast<TextField*>(model);
    if (!field) return;
    _fontName = field->_fontName;
    _fontSize = field->_fontSize;
    detail::setTextFont(_label, _fontName, _fontSize);
    _placeHolder = field->_placeHolder;
    _placeHolderColor = field->_placeHolderColor;
    _textColor = field->_textColor;
    _maxLengthEnabled = field->_maxLengthEnabled;
    _maxLength = field->_maxLength;
    _passwordEnabled = field->_passwordEnabled;
    _cursorEnabled = field->_cursorEnabled;
    _cursorChar = field->_cursorChar;
    _eventCallback = field->_eventCallback;
    // Comes last because it applies the copied length limit and refreshes the label with all the
    // values copied above.
    setString(field->_text);
}

} // namespace ui
} // namespace cocos2d
