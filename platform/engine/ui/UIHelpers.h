#pragma once
// Shared pieces of the widgets: pictures from files or sprite frames, text renderers with a
// fallback font, UTF-8 character counts.

#include <string>

#include "math/Geometry.h"
#include "ui/UIWidget.h"

namespace cocos2d {

class Label;
class Sprite;

namespace ui {
namespace detail {

// Shows the file or sprite frame `name` in `sprite`. A missing picture leaves the sprite empty
// and writes a log line naming `owner` and the picture.
bool loadPicture(Sprite* sprite, const std::string& name, TextureResType type, const std::string& owner);
// Centres the picture in a widget of `size`; `stretch` scales it to fill the size, or for a
// sprite with a centre rectangle (nine slices) gives it that size.
void fitPicture(Sprite* sprite, const Size& size, bool stretch);
// A text renderer in `fontName`, or in the default font when that one cannot be loaded.
Label* createTextRenderer(const std::string& fontName, float fontSize);
bool setTextFont(Label* label, const std::string& fontName, float fontSize);
int utf8Length(const std::string& text);

// Calls a widget's listener with the widget kept alive meanwhile; the listener is copied first
// because it may replace itself.
template <class Callback, class... Args>
void callListener(Ref* self, const Callback& listener, Args... args)
{
    if (!listener) return;
    Callback copy = listener;
    self->retain();
    copy(self, args...);
    self->release();
}
// Byte length of the first `chars` characters.
size_t utf8PrefixBytes(const std::string& text, int chars);

} // namespace detail
} // namespace ui
} // namespace cocos2d
