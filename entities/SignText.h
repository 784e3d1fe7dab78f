#pragma once
// The message of a sign post, as the editor's sign text popup reads and writes it. The sign's
// component (registered as "Sign") implements it; "open_sign" carries an EntityRef to the sign's
// entity, so that a popup opened for a sign erased meanwhile finds nothing instead of a stale
// component.

#include <string>

class SignText {
public:
    static constexpr const char* COMPONENT = "Sign";

    virtual ~SignText() = default;
    // Signs shown as a dialogue box hold longer texts.
    virtual bool usesDialog() const = 0;
    virtual const std::string& getMessageText() const = 0;
    // Stores the text when it differs and rebuilds what the sign shows.
    virtual void setMessageText(const std::string& text) = 0;
};
