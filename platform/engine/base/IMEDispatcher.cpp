/*
 * Keeps at most one delegate attached and passes typed text and backspaces to it; with none
 * attached, input is dropped. Attaching a second delegate first detaches the current one, and a
 * delegate that is destroyed detaches itself, so the shared dispatcher keeps no pointer to it.
 */
#include "base/IMEDispatcher.h"

namespace cocos2d {

IMEDelegate::~IMEDelegate()
{
    // The derived part is already gone here, so the base didDetachWithIME() runs, not an override.
    IMEDispatcher::sharedDispatcher()->detachDelegate(this);
}

bool IMEDelegate::attachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->attachDelegate(this);
}

bool IMEDelegate::detachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->detachDelegate(this);
}

IMEDispatcher* IMEDispatcher::sharedDispatcher()
{
    static IMEDispatcher instance;
    return &instance;
}

bool IMEDispatcher::attachDelegate(IMEDelegate* delegate)
{
    if (!delegate) return false;
    if (_attached == delegate) return true;
    if (_attached) {
        IMEDelegate* old = _attached;
        // Cleared before the callback, so a detach call from inside didDetachWithIME() returns
        // false instead of recursing.
        _attached = nullptr;
        old->didDetachWithIME();
    }
    _attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegate(IMEDelegate* delegate)
{
    if (!delegate || _attached != delegate) return false;
    _attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length)
{
    if (_attached && text && length > 0) _attached->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_attached) _attached->deleteBackward();
}

std::string IMEDispatcher::codePointToUtf8(unsigned int cp)
{
    // Stays empty for values above 0x10FFFF. Example with two bytes: 0xE9 gives 0xC0 | 3 = 0xC3,
    // then 0x80 | 0x29 = 0xA9.
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        if (cp >= 0xD800 && cp <= 0xDFFF) return out; // lone surrogate: not a character
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

} // namespace cocos2d
