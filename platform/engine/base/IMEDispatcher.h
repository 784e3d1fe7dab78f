#pragma once
// Text input: typed characters go to the one attached delegate (a text field).

#include <cstddef>
#include <string>

namespace cocos2d {

class IMEDelegate {
public:
    virtual ~IMEDelegate();
    // Inserted text is UTF-8.
    virtual void insertText(const char* text, size_t length) = 0;
    virtual void deleteBackward() = 0;
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}
    bool attachWithIME();
    bool detachWithIME();
};

class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    bool attachDelegate(IMEDelegate* delegate);
    bool detachDelegate(IMEDelegate* delegate);
    IMEDelegate* getAttachedDelegate() const { return _attached; }
    bool isAnyDelegateAttachedWithIME() const { return _attached != nullptr; }

    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();

    // Encodes one Unicode code point as UTF-8.
    static std::string codePointToUtf8(unsigned int codePoint);

private:
    IMEDelegate* _attached = nullptr;
};

} // namespace cocos2d
