#pragma once
// The text of a sign post: one text field and a confirm button. A confirmed text that fits the
// sign (72 bytes, 96 for a sign shown as a dialogue box) is upper-cased (ASCII letters only) and
// stored in the sign; an empty or longer one shows a red message and changes nothing.
//
// The popup holds the sign's entity by reference: when the sign is erased while the popup is
// open, the popup closes and nothing is written.

#include <string>

#include "entities/EntityRef.h"
#include "gui/BasePopup.h"
#include "ui/UITextField.h"

class SignText;

class ConfigureSignScreen : public BasePopup {
public:
    static const std::string LAYOUT_NAME;
    static constexpr const char* TEXT_FIELD = "center/MainPanel/ContainerSign/TextField";
    static constexpr int FIELD_LENGTH = 220;
    static constexpr size_t SIGN_LIMIT = 72;
    static constexpr size_t DIALOG_LIMIT = 96;

    static ConfigureSignScreen* create();

    const std::string& layoutName() override;
    void setup() override;

    // The sign's entity; its text fills the field.
    void setSign(const EntityRef& sign);
    void confirm();
    void onTextFieldEvent(cocos2d::Ref* sender, cocos2d::ui::TextField::EventType type);

    // The sign's message component, or null once the entity is gone.
    SignText* getSign() const;
    // a-z become A-Z; every other byte stays as it is.
    static std::string upperCaseAscii(const std::string& text);

private:
    void closeGone();

    EntityRef sign;
    bool closing = false;
};
