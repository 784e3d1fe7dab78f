// Button, Text, ImageView, CheckBox, LoadingBar and Slider.

#include <algorithm>
#include <cmath>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Touch.h"
#include "renderer/RefHelpers.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIHelpers.h"
#include "ui/UIImageView.h"
#include "ui/UILoadingBar.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"

namespace cocos2d {
namespace ui {

namespace {
// The lambda hands back init()'s result, so a widget whose init fails should not reach the caller
// as usable. The create overloads below therefore test the result for null before loading pictures
// or setting text.
template <class T>
T* createAndInit()
{
    return createAutoreleased<T>([](T* widget) { return widget->init(); });
}

// Sprite::create returns an autoreleased sprite, so the caller's pointer is valid only while
// something retains the picture. The z order ranks a widget's own pictures among themselves: a
// Button's at -2 lie under its title at -1. Needs an owner whose Widget::init has run.
Sprite* addPicture(Widget* owner, int z)
{
    Sprite* sprite = Sprite::create();
    owner->addProtectedChild(sprite, z, -1);
    return sprite;
}

// The centre rectangle a picture is sliced with: the insets given, else its middle third; none
// when slicing is off.
void sliceWith(Sprite* sprite, bool enabled, const Rect& insets)
{
    if (!sprite) return;
    if (!enabled) {
        sprite->setCenterRect(Rect());
        return;
    }
    // The thirds come from the texture rect at this moment, so slicing has to be applied again
    // after each load. A 90x60 picture without insets gets the centre (30, 20, 30, 20). Insets
    // count only if both width and height are positive; a zero in either falls back to the thirds.
    const Size picture = sprite->getTextureRect().size;
    if (insets.size.width > 0 && insets.size.height > 0)
        sprite->setCenterRect(insets);
    else
        sprite->setCenterRect(Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3));
}

// Label handed to detail::loadPicture along with the picture name: a button named ok gives Button
// 'ok', an unnamed one just Button.
std::string ownerName(const char* kind, const Node* node)
{
    return node->getName().empty() ? std::string(kind) : std::string(kind) + " '" + node->getName() + "'";
}
} // namespace

// ------------------------------------------------------------------ Button

Button* Button::create()
{
    return createAndInit<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type)
{
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

Button::Button() = default;

// The base init must succeed before pictures can be added. The pressed and disabled pictures start
// hidden, leaving the normal one as the visible look, and the button starts out adapting to its
// content.
bool Button::init()
{
    if (!Widget::init()) return false;
    _normalRenderer = addPicture(this, -2);
    _pressedRenderer = addPicture(this, -2);
    _disabledRenderer = addPicture(this, -2);
    _pressedRenderer->setVisible(false);
    _disabledRenderer->setVisible(false);
    _ignoreSize = true;
    setTouchEnabled(true);
    return true;
}

// Gives clone() an empty widget of the right class. The look is filled in separately by
// copySpecialProperties, which works from the stored names and types rather than from the sprites.
Widget* Button::createCloneInstance()
{
    return Button::create();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type)
{
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// The name and type are kept because copySpecialProperties reloads from them. Insets are applied
// after the load, since the default centre depends on the new picture, and the size is adapted
// last. The load result is not stored here: the normal picture is the fallback for the other two
// states, so no flag is needed.
void Button::loadTextureNormal(const std::string& name, TextureResType type)
{
    _normalName = name;
    _normalType = type;
    detail::loadPicture(_normalRenderer, name, type, ownerName("Button", this));
    applyCapInsets();
    adaptRenderers();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type)
{
    _pressedName = name;
    _pressedType = type;
    // This flag decides whether the pressed state may show its own picture. While it is false,
    // onPressStateChangedToPressed leaves the normal picture visible instead of an empty sprite.
    _pressedLoaded = detail::loadPicture(_pressedRenderer, name, type, ownerName("Button", this));
    applyCapInsets();
    adaptRenderers();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type)
{
    _disabledName = name;
    _disabledType = type;
    _disabledLoaded = detail::loadPicture(_disabledRenderer, name, type, ownerName("Button", this));
    applyCapInsets();
    adaptRenderers();
}

void Button::setScale9Enabled(bool enabled)
{
    _scale9Enabled = enabled;
    // A sliced picture is meant to stretch to a chosen size, so adapting is switched off before
    // adaptRenderers reads the flag. Switching slicing off again does not turn adapting back on.
    if (enabled) _ignoreSize = false;
    applyCapInsets();
    adaptRenderers();
}

void Button::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    applyCapInsets();
    adaptRenderers();
}

void Button::applyCapInsets()
{
    for (Sprite* s : {_normalRenderer, _pressedRenderer, _disabledRenderer}) sliceWith(s, _scale9Enabled, _capInsets);
}

// The normal picture sets the size. The title is used only when both picture dimensions are zero
// or less, so a button with no picture can still wrap its text; a 0x20 picture would still be
// reported as 0x20.
Size Button::getVirtualRendererSize() const
{
    Size size = _normalRenderer ? _normalRenderer->getContentSize() : Size::ZERO;
    if (size.width <= 0 && size.height <= 0 && _titleRenderer) return _titleRenderer->getContentSize();
    return size;
}

// Fits all three pictures, hidden ones included, so a later state change only has to switch
// visibility. The title is centred again here because its position is in the button's own
// coordinates.
void Button::onSizeChanged()
{
    for (Sprite* s : {_normalRenderer, _pressedRenderer, _disabledRenderer})
        detail::fitPicture(s, _contentSize, !_ignoreSize);
    if (_titleRenderer) _titleRenderer->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void Button::onPressStateChangedToNormal()
{
    _normalRenderer->setVisible(true);
    _pressedRenderer->setVisible(false);
    _disabledRenderer->setVisible(false);
}

// Exactly one of the three pictures is visible after each of these state hooks. If the state's own
// picture did not load, the normal one stands in: with _pressedLoaded false, a press leaves the
// normal picture up.
void Button::onPressStateChangedToPressed()
{
    _normalRenderer->setVisible(!_pressedLoaded);
    _pressedRenderer->setVisible(_pressedLoaded);
    _disabledRenderer->setVisible(false);
}

void Button::onPressStateChangedToDisabled()
{
    _normalRenderer->setVisible(!_disabledLoaded);
    _pressedRenderer->setVisible(false);
    _disabledRenderer->setVisible(_disabledLoaded);
}

// The title label is created on first use, from the font name and size stored so far. Creation can
// fail, so callers test _titleRenderer again afterwards. The position is set here because no size
// change need follow to trigger onSizeChanged.
void Button::ensureTitle()
{
    if (_titleRenderer) return;
    _titleRenderer = detail::createTextRenderer(_titleFontName, _titleFontSize);
    if (!_titleRenderer) return;
    _titleRenderer->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    addProtectedChild(_titleRenderer, -1, -1);
    _titleRenderer->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void Button::setTitleText(const std::string& text)
{
    // Clearing a title that was never made must not create a label. Once the label exists, empty
    // text does go through and blanks it.
    if (text.empty() && !_titleRenderer) return;
    ensureTitle();
    if (_titleRenderer) _titleRenderer->setString(text);
    // Text can change the button's size only while adapting, and then only when there is no normal
    // picture to measure; see getVirtualRendererSize.
    if (_ignoreSize) adaptRenderers();
}

std::string Button::getTitleText() const
{
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}

// Creates the title if needed, so a colour set before the text is kept by the label itself. Alpha
// is forced to 255, and getTitleColor drops it again on the way back.
void Button::setTitleColor(const Color3B& color)
{
    ensureTitle();
    if (_titleRenderer) _titleRenderer->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

Color3B Button::getTitleColor() const
{
    if (!_titleRenderer) return Color3B::WHITE;
    const Color4B& c = _titleRenderer->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

// Before a title exists the font is only remembered; ensureTitle uses it when it builds the label.
// An existing label is updated at once, with the name and size passed together.
void Button::setTitleFontName(const std::string& fontName)
{
    _titleFontName = fontName;
    if (_titleRenderer) detail::setTextFont(_titleRenderer, _titleFontName, _titleFontSize);
}

void Button::setTitleFontSize(float size)
{
    _titleFontSize = size;
    if (_titleRenderer) detail::setTextFont(_titleRenderer, _titleFontName, _titleFontSize);
}

void Button::copySpecialProperties(Widget* model)
{
    auto* button = dynamic_cast<Button*>(model);
    if (!button) return;
    _titleFontName = button->_titleFontName;
    _titleFontSize = button->_titleFontSize;
    // Slicing settings go in ahead of the three loads because each load applies them. The title
    // font likewise comes before setTitleText, which may have to build the label from it.
    _scale9Enabled = button->_scale9Enabled;
    _capInsets = button->_capInsets;
    bool ignore = _ignoreSize;
    loadTextureNormal(button->_normalName, button->_normalType);
    loadTexturePressed(button->_pressedName, button->_pressedType);
    loadTextureDisabled(button->_disabledName, button->_disabledType);
    _ignoreSize = ignore;
    // A model without a title label is skipped, since setTitleColor would otherwise create an
    // empty label on the copy.
    if (button->_titleRenderer) {
        setTitleText(button->getTitleText());
        setTitleColor(button->getTitleColor());
    }
    updateBrightState();
}

// ------------------------------------------------------------------ Text

Text* Text::create()
{
    return createAndInit<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize)
{
    Text* widget = create();
    if (!widget) return nullptr;
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    widget->setString(text);
    return widget;
}

Text::Text() = default;

bool Text::init()
{
    if (!Widget::init()) return false;
    _label = detail::createTextRenderer(_fontName, _fontSize);
    // Without a label the widget is refused altogether. The setters and getters below rely on this
    // and use _label without a null test.
    if (!_label) return false;
    addProtectedChild(_label, -1, -1);
    _ignoreSize = true;
    textChanged();
    return true;
}

Widget* Text::createCloneInstance()
{
    return Text::create();
}

void Text::setString(const std::string& text)
{
    _label->setString(text);
    textChanged();
}

const std::string& Text::getString() const
{
    return _label->getString();
}

ssize_t Text::getStringLength() const
{
    return detail::utf8Length(_label->getString());
}

void Text::setFontName(const std::string& name)
{
    _fontName = name;
    detail::setTextFont(_label, _fontName, _fontSize);
    textChanged();
}

void Text::setFontSize(float size)
{
    _fontSize = size;
    detail::setTextFont(_label, _fontName, _fontSize);
    textChanged();
}

void Text::setTextColor(const Color4B& color)
{
    _label->setTextColor(color);
}

const Color4B& Text::getTextColor() const
{
    return _label->getTextColor();
}

// Passes the area on as the label's dimensions, where a zero width or height means no limit on
// that side. While adapting, the widget then takes the size the label reports.
void Text::setTextAreaSize(const Size& size)
{
    _textAreaSize = size;
    _label->setDimensions(size.width, size.height);
    textChanged();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _label->setHorizontalAlignment(alignment);
}
TextHAlignment Text::getTextHorizontalAlignment() const
{
    return _label->getHorizontalAlignment();
}
void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    _label->setVerticalAlignment(alignment);
}
TextVAlignment Text::getTextVerticalAlignment() const
{
    return _label->getVerticalAlignment();
}

void Text::enableOutline(const Color4B& color, int size)
{
    _label->enableOutline(color, size);
}
void Text::enableShadow(const Color4B& color, const Size& offset, int blur)
{
    _label->enableShadow(color, offset, blur);
}
void Text::disableEffect()
{
    _label->disableEffect();
}

Size Text::getVirtualRendererSize() const
{
    return _label->getContentSize();
}

void Text::textChanged()
{
    adaptRenderers();
}

void Text::onSizeChanged()
{
    // _label is null until init has created it, and a size change may arrive earlier.
    if (!_label) return;
    // With a fixed size the widget's box becomes the text area: area 0x0 and content 200x50 make
    // the label wrap at 200. The comparison avoids setting unchanged dimensions again. While
    // adapting, the area is left alone, because there the label determines the size and not the
    // other way round.
    if (!_ignoreSize && (_textAreaSize.width != _contentSize.width || _textAreaSize.height != _contentSize.height)) {
        _textAreaSize = _contentSize;
        _label->setDimensions(_contentSize.width, _contentSize.height);
    }
    _label->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void Text::copySpecialProperties(Widget* model)
{
    auto* text = dynamic_cast<Text*>(model);
    if (!text) return;
    _fontName = text->_fontName;
    _fontSize = text->_fontSize;
    detail::setTextFont(_label, _fontName, _fontSize);
    setTextColor(text->getTextColor());
    setTextHorizontalAlignment(text->getTextHorizontalAlignment());
    setTextVerticalAlignment(text->getTextVerticalAlignment());
    if (!text->_ignoreSize) setTextAreaSize(text->_textAreaSize);
    // The text goes in last, so the final measurement made by textChanged uses the copied font,
    // colour and alignment settings.
    setString(text->getString());
}

// ------------------------------------------------------------------ ImageView

ImageView* ImageView::create()
{
    return createAndInit<ImageView>();
}

ImageView* ImageView::create(const std::string& name, TextureResType type)
{
    ImageView* view = create();
    if (view) view->loadTexture(name, type);
    return view;
}

ImageView::ImageView() = default;

bool ImageView::init()
{
    if (!Widget::init()) return false;
    _imageRenderer = addPicture(this, -1);
    _ignoreSize = true;
    return true;
}

Widget* ImageView::createCloneInstance()
{
    return ImageView::create();
}

void ImageView::loadTexture(const std::string& name, TextureResType type)
{
    _textureName = name;
    _textureType = type;
    _loaded = detail::loadPicture(_imageRenderer, name, type, ownerName("ImageView", this));
    applyCapInsets();
    adaptRenderers();
}

// Choosing another part of the texture changes the sprite's content size, which is what
// getVirtualRendererSize reports, so the widget has to adapt again.
void ImageView::setTextureRect(const Rect& rect)
{
    _imageRenderer->setTextureRect(rect);
    adaptRenderers();
}

void ImageView::setScale9Enabled(bool enabled)
{
    _scale9Enabled = enabled;
    if (enabled) _ignoreSize = false;
    applyCapInsets();
    adaptRenderers();
}

void ImageView::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    applyCapInsets();
    adaptRenderers();
}

void ImageView::applyCapInsets()
{
    sliceWith(_imageRenderer, _scale9Enabled, _capInsets);
}

Size ImageView::getVirtualRendererSize() const
{
    return _imageRenderer->getContentSize();
}

void ImageView::onSizeChanged()
{
    detail::fitPicture(_imageRenderer, _contentSize, !_ignoreSize);
}

void ImageView::copySpecialProperties(Widget* model)
{
    auto* view = dynamic_cast<ImageView*>(model);
    if (!view) return;
    // Set before loadTexture, which applies slicing as part of the load. The closing onSizeChanged
    // fits the picture once more with _ignoreSize at its restored value.
    _scale9Enabled = view->_scale9Enabled;
    _capInsets = view->_capInsets;
    bool ignore = _ignoreSize;
    loadTexture(view->_textureName, view->_textureType);
    _ignoreSize = ignore;
    onSizeChanged();
}

// ------------------------------------------------------------------ CheckBox

CheckBox* CheckBox::create()
{
    return createAndInit<CheckBox>();
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type)
{
    CheckBox* box = create();
    if (box) box->loadTextures(background, "", cross, "", "", type);
    return box;
}

CheckBox::CheckBox() = default;

bool CheckBox::init()
{
    if (!Widget::init()) return false;
    _backGround = addPicture(this, -2);
    _backGroundSelected = addPicture(this, -2);
    _backGroundDisabled = addPicture(this, -2);
    _cross = addPicture(this, -1);
    _crossDisabled = addPicture(this, -1);
    _ignoreSize = true;
    setTouchEnabled(true);
    // New sprites are visible by default, so the look is worked out once here to hide the ones
    // that do not belong to the starting state.
    refreshLook();
    return true;
}

Widget* CheckBox::createCloneInstance()
{
    return CheckBox::create();
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type)
{
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

// Each index ties a picture to its slot in _names, _types and _loaded: 0 background, 1 pressed
// background, 2 cross, 3 disabled background, 4 disabled cross. refreshLook and
// copySpecialProperties use the same numbers, so they must change together. The look is refreshed
// after each load because _loaded takes part in choosing what is visible.
#define QZ_CHECKBOX_LOADER(method, index, sprite)                                                                      \
    void CheckBox::method(const std::string& name, TextureResType type)                                                \
    {                                                                                                                  \
        _names[index] = name;                                                                                          \
        _types[index] = type;                                                                                          \
        _loaded[index] = detail::loadPicture(sprite, name, type, ownerName("CheckBox", this));                         \
        adaptRenderers();                                                                                              \
        refreshLook();                                                                                                 \
    }
QZ_CHECKBOX_LOADER(loadTextureBackGround, 0, _backGround)
QZ_CHECKBOX_LOADER(loadTextureBackGroundSelected, 1, _backGroundSelected)
QZ_CHECKBOX_LOADER(loadTextureFrontCross, 2, _cross)
QZ_CHECKBOX_LOADER(loadTextureBackGroundDisabled, 3, _backGroundDisabled)
QZ_CHECKBOX_LOADER(loadTextureFrontCrossDisabled, 4, _crossDisabled)
#undef QZ_CHECKBOX_LOADER

void CheckBox::setSelected(bool selected)
{
    _selected = selected;
    refreshLook();
}

// The state flips before the base class fires its touch and click listeners, so they already see
// the new value; the check box's own event follows. _selected is read after those listeners, so a
// change they make is what gets reported. The retain keeps the box alive if a listener removes it,
// since members are still used afterwards.
void CheckBox::releaseUpEvent()
{
    retain();
    setSelected(!_selected);
    Widget::releaseUpEvent();
    detail::callListener(this, _eventCallback, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    release();
}

// Works out all five visibilities from _bright, _highlighted, _selected and _loaded, so it can be
// called after any change and in any order. The disabled look follows _bright, not _enabled.
// Example: not bright, selected, only the disabled cross loaded: the normal background stays up as
// fallback and the disabled cross replaces the normal one. The pressed background is shown along
// with the normal one, not in place of it.
void CheckBox::refreshLook()
{
    const bool disabled = !_bright;
    _backGround->setVisible(!disabled || !_loaded[3]);
    _backGroundDisabled->setVisible(disabled && _loaded[3]);
    _backGroundSelected->setVisible(!disabled && _highlighted && _loaded[1]);
    _cross->setVisible(_selected && (!disabled || !_loaded[4]));
    _crossDisabled->setVisible(_selected && disabled && _loaded[4]);
}

void CheckBox::onPressStateChangedToNormal()
{
    refreshLook();
}
void CheckBox::onPressStateChangedToPressed()
{
    refreshLook();
}
void CheckBox::onPressStateChangedToDisabled()
{
    refreshLook();
}

Size CheckBox::getVirtualRendererSize() const
{
    return _backGround->getContentSize();
}

void CheckBox::onSizeChanged()
{
    for (Sprite* s : {_backGround, _backGroundSelected, _cross, _backGroundDisabled, _crossDisabled})
        detail::fitPicture(s, _contentSize, !_ignoreSize);
}

// Reloads by index from the model's names and types. setSelected raises no event, so copying a
// ticked box notifies nobody. The check box's own callback is separate from the touch and click
// callbacks of the base class and is copied here.
void CheckBox::copySpecialProperties(Widget* model)
{
    auto* box = dynamic_cast<CheckBox*>(model);
    if (!box) return;
    bool ignore = _ignoreSize;
    loadTextureBackGround(box->_names[0], box->_types[0]);
    loadTextureBackGroundSelected(box->_names[1], box->_types[1]);
    loadTextureFrontCross(box->_names[2], box->_types[2]);
    loadTextureBackGroundDisabled(box->_names[3], box->_types[3]);
    loadTextureFrontCrossDisabled(box->_names[4], box->_types[4]);
    _ignoreSize = ignore;
    onSizeChanged();
    setSelected(box->_selected);
    _eventCallback = box->_eventCallback;
}

// ------------------------------------------------------------------ LoadingBar

LoadingBar* LoadingBar::create()
{
    return createAndInit<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& texture, float percent)
{
    return create(texture, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& texture, TextureResType type, float percent)
{
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(texture, type);
    bar->setPercent(percent);
    return bar;
}

LoadingBar::LoadingBar() = default;

bool LoadingBar::init()
{
    if (!Widget::init()) return false;
    _barRenderer = addPicture(this, -1);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    _ignoreSize = true;
    return true;
}

Widget* LoadingBar::createCloneInstance()
{
    return LoadingBar::create();
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type)
{
    _textureName = name;
    _textureType = type;
    if (detail::loadPicture(_barRenderer, name, type, ownerName("LoadingBar", this))) {
        // The uncut rect is saved right after loading, because updateProgress narrows the sprite's
        // own rect. Later cuts start from this copy; reading the sprite instead would shrink the
        // picture further on each update.
        _fullRect = _barRenderer->getTextureRect();
        _rotated = _barRenderer->isTextureRectRotated();
    } else {
        _fullRect = Rect::ZERO;
    }
    adaptRenderers();
}

void LoadingBar::setDirection(Direction direction)
{
    _direction = direction;
    updateProgress();
}

void LoadingBar::setPercent(float percent)
{
    // NaN compares false with both limits, so clamp would not bring it into range; it is treated
    // as 0 first.
    if (std::isnan(percent)) percent = 0.0f;
    _percent = std::clamp(percent, 0.0f, 100.0f);
    updateProgress();
}

// Reports the whole picture rather than the visible part, so an adapting bar keeps its size as the
// percentage changes.
Size LoadingBar::getVirtualRendererSize() const
{
    return _fullRect.size;
}

void LoadingBar::onSizeChanged()
{
    updateProgress();
}

void LoadingBar::updateProgress()
{
    if (!_barRenderer) return;
    const float fraction = _percent / 100.0f;
    // An empty rect means there is no picture to show, and it would also make the scale divisions
    // below divide by zero.
    if (_fullRect.size.width <= 0 || _fullRect.size.height <= 0) return;
    // Show the leading part of the picture; a rotated sheet frame is scaled instead of cut.
    Rect shown = _fullRect;
    if (!_rotated) {
        // For a full rect at x 10 and 200 wide, 25 percent shows 50. Filling from the left keeps x
        // at 10; Direction::RIGHT starts at 10 + 200 - 50 = 160, so the right end of the picture
        // is what appears.
        shown.size.width = _fullRect.size.width * fraction;
        if (_direction == Direction::RIGHT)
            shown.origin.x = _fullRect.origin.x + _fullRect.size.width - shown.size.width;
        _barRenderer->setTextureRect(shown, false, shown.size);
    }
    // The scale is taken from the full picture, not from the cut, which keeps the proportion. With
    // content 400 wide and a picture of 200, sx is 2 and the 50 cut at 25 percent covers 100. A
    // rotated frame keeps its full 200 and is scaled by 2 * 0.25, covering the same 100.
    const float sx = _ignoreSize ? 1.0f : _contentSize.width / _fullRect.size.width;
    const float sy = _ignoreSize ? 1.0f : _contentSize.height / _fullRect.size.height;
    _barRenderer->setScale(_rotated ? sx * fraction : sx, sy);
    // The anchor sits on the edge that stays put, so the bar grows away from it: from the left
    // edge rightwards, or from the right edge leftwards.
    if (_direction == Direction::LEFT) {
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        _barRenderer->setPosition(0.0f, _contentSize.height / 2);
    } else {
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        _barRenderer->setPosition(_contentSize.width, _contentSize.height / 2);
    }
}

void LoadingBar::copySpecialProperties(Widget* model)
{
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) return;
    bool ignore = _ignoreSize;
    loadTexture(bar->_textureName, bar->_textureType);
    _ignoreSize = ignore;
    // Assigned directly rather than through setDirection, because the setPercent that follows
    // redraws the bar with both values.
    _direction = bar->_direction;
    setPercent(bar->_percent);
}

// ------------------------------------------------------------------ Slider

Slider* Slider::create()
{
    return createAndInit<Slider>();
}

Slider::Slider() = default;

bool Slider::init()
{
    if (!Widget::init()) return false;
    // Draw order from back to front: bar, progress, ball. The progress is anchored at its left
    // edge so that it grows to the right from x 0.
    _barRenderer = addPicture(this, -3);
    _progressRenderer = addPicture(this, -2);
    _progressRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    _ballRenderer = addPicture(this, -1);
    _ignoreSize = true;
    setTouchEnabled(true);
    return true;
}

Widget* Slider::createCloneInstance()
{
    return Slider::create();
}

void Slider::loadBarTexture(const std::string& name, TextureResType type)
{
    _barName = name;
    _barType = type;
    detail::loadPicture(_barRenderer, name, type, ownerName("Slider", this));
    adaptRenderers();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type)
{
    _progressName = name;
    _progressType = type;
    // Keeps the uncut rect that layoutRenderers cuts from. Only the layout is redone afterwards,
    // because the slider's own size comes from the bar picture.
    if (detail::loadPicture(_progressRenderer, name, type, ownerName("Slider", this)))
        _progressFullRect = _progressRenderer->getTextureRect();
    layoutRenderers();
}

// One sprite serves all three ball states. Just the normal picture is loaded now; the other names
// are stored and loaded by the press state hooks, all with the single _ballType.
void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type)
{
    _ballType = type;
    loadSlidBallTextureNormal(normal, type);
    _ballPressed = pressed;
    _ballDisabled = disabled;
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type)
{
    _ballNormal = name;
    _ballType = type;
    detail::loadPicture(_ballRenderer, name, type, ownerName("Slider", this));
    layoutRenderers();
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType)
{
    _ballPressed = name;
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType)
{
    _ballDisabled = name;
}

void Slider::onPressStateChangedToNormal()
{
    if (!_ballNormal.empty()) detail::loadPicture(_ballRenderer, _ballNormal, _ballType, ownerName("Slider", this));
}

void Slider::onPressStateChangedToPressed()
{
    // With no pressed name the ball keeps the picture it has. Position needs no update here, since
    // it depends on the percentage and the content size and not on the ball picture.
    if (!_ballPressed.empty()) detail::loadPicture(_ballRenderer, _ballPressed, _ballType, ownerName("Slider", this));
}

void Slider::onPressStateChangedToDisabled()
{
    if (!_ballDisabled.empty()) detail::loadPicture(_ballRenderer, _ballDisabled, _ballType, ownerName("Slider", this));
}

// Moves the progress and the ball without notifying the listener. Events come from
// setPercentFromTouch, so setting a value in code, or in copySpecialProperties, stays silent.
void Slider::setPercent(int percent)
{
    _percent = std::clamp(percent, 0, 100);
    layoutRenderers();
}

void Slider::dispatchPercentChanged()
{
    detail::callListener(this, _eventCallback, EventType::ON_PERCENTAGE_CHANGED);
}

// Converts to the slider's own space, so its position and scale on screen are accounted for. With
// a width of 200, x 51.4 gives 25.7 and rounds to 26, while x -10 gives -5 and is clamped to 0.
// With no width the current value is returned, which setPercentFromTouch treats as no change.
int Slider::percentAt(const Vec2& worldPoint) const
{
    if (_contentSize.width <= 0) return _percent;
    Vec2 local = convertToNodeSpace(worldPoint);
    float p = local.x / _contentSize.width * 100.0f;
    return std::clamp(static_cast<int>(std::lround(p)), 0, 100);
}

void Slider::setPercentFromTouch(const Vec2& worldPoint)
{
    int percent = percentAt(worldPoint);
    // Small moves that round to the same whole percent raise no event: on a bar 500 wide, one step
    // takes about 5 units. The new value is stored before the listener runs, so the listener reads
    // the updated percentage.
    if (percent == _percent) return;
    setPercent(percent);
    dispatchPercentChanged();
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    // The base class decides whether the touch is claimed; a refused touch must leave the value
    // alone. A claimed one jumps to the touched point at once, without waiting for a drag.
    if (!Widget::onTouchBegan(touch, event)) return false;
    setPercentFromTouch(_touchBeganPosition);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    setPercentFromTouch(_touchMovePosition);
}

bool Slider::hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const
{
    if (Widget::hitTest(pt, camera, p)) return true;
    // The ball may stick out of the bar.
    Vec2 local = convertToNodeSpace(pt);
    const Size& ball = _ballRenderer->getContentSize();
    const Vec2& at = _ballRenderer->getPosition();
    // The ball is centred on its position, so at 0 percent half of it lies outside the bar. On a
    // 200x20 bar a 40x40 ball then covers x -20 to 20 and y -10 to 30; a touch at x -15 is
    // accepted and percentAt clamps it to 0.
    Rect ballRect(at.x - ball.width / 2, at.y - ball.height / 2, ball.width, ball.height);
    return ball.width > 0 && ballRect.containsPoint(local);
}

Size Slider::getVirtualRendererSize() const
{
    return _barRenderer->getContentSize();
}

void Slider::onSizeChanged()
{
    layoutRenderers();
}

// Places all three pictures from _percent and the content size, and can be repeated freely because
// the cut starts from _progressFullRect each time. With content 400 wide, not adapting, and a
// progress picture of 200, 25 percent shows 50 at scale 2, ending at 100, which is also where the
// ball is centred.
void Slider::layoutRenderers()
{
    if (!_barRenderer) return;
    detail::fitPicture(_barRenderer, _contentSize, !_ignoreSize);
    const float fraction = _percent / 100.0f;
    if (_progressFullRect.size.width > 0) {
        Rect shown = _progressFullRect;
        shown.size.width *= fraction;
        _progressRenderer->setTextureRect(shown, false, shown.size);
        float sx = _ignoreSize ? 1.0f : _contentSize.width / _progressFullRect.size.width;
        float sy = _ignoreSize ? 1.0f : _contentSize.height / _progressFullRect.size.height;
        _progressRenderer->setScale(sx, sy);
        _progressRenderer->setPosition(0.0f, _contentSize.height / 2);
    }
    _ballRenderer->setPosition(_contentSize.width * fraction, _contentSize.height / 2);
}

// Reloads the pictures by name, restores _ignoreSize, then sets the percentage. The final
// onSizeChanged lays everything out again with the restored flag.
void Slider::copySpecialProperties(Widget* model)
{
    auto* slider = dynamic_cast<Slider*>(model);
    if (!slider) return;
    bool ignore = _ignoreSize;
    loadBarTexture(slider->_barName, slider->_barType);
    loadProgressBarTexture(slider->_progressName, slider->_progressType);
    loadSlidBallTextures(slider->_ballNormal, slider->_ballPressed, slider->_ballDisabled, slider->_ballType);
    _ignoreSize = ignore;
    setPercent(slider->_percent);
    _eventCallback = slider->_eventCallback;
    onSizeChanged();
}

} // namespace ui
} // namespace cocos2d
