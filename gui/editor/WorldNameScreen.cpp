/*
 * Asks the player for a world name and passes it to SaveWorldCoordinator, to save or to share. ask
 * opens the dialog and only then sets the description and the share choice, so setup must not rely
 * on them; confirm uses them once a name that is not blank has been typed.
 */
#include "gui/editor/WorldNameScreen.h"

#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "ui/UITextField.h"

namespace {
const std::string kLayout = "WorldNameScreen";
}

WorldNameScreen* WorldNameScreen::create()
{
    return createPopup<WorldNameScreen>();
}

void WorldNameScreen::ask(const std::string& description, bool share)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (auto* dialog = dynamic_cast<WorldNameScreen*>(screens::open(*scene, "WorldNameScreen"))) {
        dialog->setDescription(description);
        dialog->setShare(share);
    }
}

const std::string& WorldNameScreen::layoutName()
{
    return kLayout;
}

cocos2d::ui::TextField* WorldNameScreen::getTextField()
{
    return getControl<cocos2d::ui::TextField>(FIELD);
}

void WorldNameScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { confirm(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { cancel(); }, audio::getCloseSound());
    cocos2d::ui::TextField* field = getTextField();
    if (field == nullptr) return;
    field->setPlaceHolderColor(cocos2d::Color3B(238, 238, 238));
    reportTextFieldEditing(field);
    // Touching the field brings the keyboard back after it was dismissed.
    addTouchCallback(
        field, [field] { field->attachWithIME(); }, audio::getButtonSound());
    field->setMaxLength(MAX_LENGTH);
    field->setMaxLengthEnabled(true);
    field->setEnabled(true);
    field->attachWithIME();
}

void WorldNameScreen::confirm()
{
    cocos2d::ui::TextField* field = getTextField();
    title = field != nullptr ? field->getString() : std::string();
    // Only the copy is trimmed: a name of spaces leaves the dialog open, while " Farm " is passed
    // on with its spaces.
    std::string trimmed = title;
    if (qz::tools::strings::trim(trimmed).empty()) return;
    // close() may drop the last reference, and members are still read below, so the dialog holds
    // itself until the final release().
    retain();
    if (field != nullptr) field->detachWithIME();
    close();
    // Called after close(), so the dialogs the coordinator shows do not land on top of this one.
    SaveWorldCoordinator* coordinator = SaveWorldCoordinator::getInstance();
    if (share) {
        coordinator->shareWorld(title, description, nullptr, playOnly);
    } else {
        coordinator->saveWorld(title, description, nullptr);
    }
    release();
}

void WorldNameScreen::cancel()
{
    if (cocos2d::ui::TextField* field = getTextField()) field->detachWithIME();
    close();
}
