/*
 * Edits the message of one sign through a text field. setSign() stores the entity reference, fills
 * the field and starts a watch that closes the popup once the sign is gone; confirm() checks the
 * text, finds the sign again and writes to it. The sign's component is looked up through getSign()
 * at each use and never stored.
 */
#include "gui/editor/ConfigureSignScreen.h"

#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/SignText.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "ui/UITextField.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

const std::string ConfigureSignScreen::LAYOUT_NAME = "ConfigureSignScreen";

ConfigureSignScreen* ConfigureSignScreen::create()
{
    return createPopup<ConfigureSignScreen>();
}

const std::string& ConfigureSignScreen::layoutName()
{
    return LAYOUT_NAME;
}

void ConfigureSignScreen::setup()
{
    dimOpacity = 0.5f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonConfirm", [this] { confirm(); }, nullptr);
    auto* field = getControl<ui::TextField>(TEXT_FIELD);
    if (field == nullptr) return;
    field->setPlaceHolderColor(Color3B(238, 238, 238));
    addTouchCallback(
        static_cast<ui::Widget*>(field), [field] { field->attachWithIME(); }, audio::getButtonSound());
    // Far above both limits, so a text that is too long can be typed and then refused with a
    // message by confirm(), not silently cut.
    field->setMaxLength(FIELD_LENGTH);
    field->setMaxLengthEnabled(true);
    field->setEnabled(true);
    field->addEventListener([this](Ref* sender, ui::TextField::EventType type) { onTextFieldEvent(sender, type); });
}

void ConfigureSignScreen::onTextFieldEvent(Ref* sender, ui::TextField::EventType type)
{
    if (type == ui::TextField::EventType::ATTACH_WITH_IME) {
        setEditingTextField(dynamic_cast<ui::Widget*>(sender));
    } else if (type == ui::TextField::EventType::DETACH_WITH_IME) {
        setEditingTextField(nullptr);
    }
}

SignText* ConfigureSignScreen::getSign() const
{
    Entity* entity = sign.get();
    // Null in three cases: the entity is gone, it has no such component, or the component is of
    // another type.
    return entity != nullptr ? dynamic_cast<SignText*>(entity->getComponent(StringHash(SignText::COMPONENT))) : nullptr;
}

void ConfigureSignScreen::setSign(const EntityRef& entity)
{
    sign = entity;
    if (SignText* text = getSign()) {
        if (auto* field = getControl<ui::TextField>(TEXT_FIELD)) field->setString(text->getMessageText());
    }
    // The sign may be erased while the popup is open (scripts run while the game is paused).
    schedule(
        [this](float) {
            if (getSign() == nullptr) closeGone();
        },
        "watchSign");
}

std::string ConfigureSignScreen::upperCaseAscii(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper) {
        // The bytes of multi-byte UTF-8 characters lie outside a to z, so they stay intact, and
        // the length does not change.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

void ConfigureSignScreen::confirm()
{
    auto* field = getControl<ui::TextField>(TEXT_FIELD);
    const std::string text = field != nullptr ? field->getString() : std::string();
    if (text.empty()) {
        setErrorInfo(Localization::getInstance().get("ConfigSignScreen/invalidtext"));
        return;
    }
    SignText* target = getSign();
    if (target == nullptr) {
        // Opened without a sign, or the sign is gone: nothing to write to.
        closeGone();
        return;
    }
    const size_t limit = target->usesDialog() ? DIALOG_LIMIT : SIGN_LIMIT;
    // Counts bytes, not characters: 37 two-byte letters make 74 and are too long for a limit of
    // 72. A text of exactly the limit passes.
    if (text.size() > limit) {
        setErrorInfo(Localization::getInstance().get("ConfigSignScreen/texttoolarge"));
        return;
    }
    const std::string upper = upperCaseAscii(text);
    close();
    target->setMessageText(upper);
}

void ConfigureSignScreen::closeGone()
{
    BaseScene* scene = BaseScene::getCurrent();
    // Acts only while this popup is on top, because close() must not run under another one; the
    // watch tries again on a later tick. The flag prevents a second close.
    if (closing || scene == nullptr || scene->getPopupStack().getTop() != this) return;
    closing = true;
    qz::tools::log("[ConfigureSignScreen] the sign is gone: closing");
    close();
}
