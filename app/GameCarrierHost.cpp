/*
 * Lets combat and creature code drive the arcade screen, the music and the keyboard lighting
 * through two host interfaces. Screen calls look up the current arcade screen afresh and do
 * nothing when there is none, so no screen pointer is kept between calls. A new button passes
 * through two helpers: one turns the caller's description into the screen's record, the other
 * dresses the widget that the screen hands back. The hash of the button's name is the identity
 * that ties a later icon change to the record made here.
 */
#include "app/GameCarrierHost.h"

#include "app/KeyboardLighting.h"
#include "gui/Audio.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/widgets/KRVArcadeButton.h"

namespace {
const char* const CARRIER_BUTTON_NORMAL = "GameResources/Graphics/Controls/BackgroundCircle.png";
const char* const CARRIER_BUTTON_PRESSED = "GameResources/Graphics/Controls/BackgroundCirclePressed.png";

DynamicButton carrierRecord(const CarrierButton& button)
{
    DynamicButton record;
    record.id = StringHash(button.name);
    record.icon = button.icon;
    record.keyLabel = button.label;
    // The button's single key code takes the first slot; the other three stay 0.
    record.keys = {button.keyCode, 0, 0, 0};
    record.lightingKey = button.lightingKey;
    record.lightingColour = button.lightingColour();
    // The lambda holds its own copy of the callback, not the button reference, so the record can
    // outlive the caller's description.
    auto callback = button.callback;
    record.callback = [callback](DynamicButton&, int32_t touchType) {
        if (callback) callback(touchType);
    };
    return record;
}

void carrierDress(KRVArcadeButton* made, const CarrierButton& button)
{
    // With no widget from the screen there is nothing to dress.
    if (made == nullptr) return;
    made->loadTextures(CARRIER_BUTTON_NORMAL, CARRIER_BUTTON_PRESSED, CARRIER_BUTTON_NORMAL);
    made->setColor(cocos2d::Color3B(button.red, button.green, button.blue));
}
} // namespace

GameCarrierHost& GameCarrierHost::getInstance()
{
    static GameCarrierHost host;
    return host;
}

bool GameCarrierHost::isArcadeShowing() const
{
    return ArcadeScreen::getCurrent() != nullptr;
}

void GameCarrierHost::showBossHealthBar(const std::string& entityType)
{
    if (ArcadeScreen* screen = ArcadeScreen::getCurrent()) screen->showBossHealthBar(entityType);
}

void GameCarrierHost::setBossHealth(float percent)
{
    if (ArcadeScreen* screen = ArcadeScreen::getCurrent()) screen->setBossHealth(percent);
}

void GameCarrierHost::hideBossHealthBar()
{
    if (ArcadeScreen* screen = ArcadeScreen::getCurrent()) screen->hideBossHealthBar();
}

void GameCarrierHost::playSong(const std::string& path)
{
    audio::playSong(path);
}

void GameCarrierHost::playPreviousMusic()
{
    audio::playPreviousMusic();
}

void GameCarrierHost::showMovementKeys()
{
    KeyboardLighting::getInstance()->showMovementKeys();
}

void GameCarrierHost::removeAllButtons()
{
    if (ArcadeScreen* screen = ArcadeScreen::getCurrent()) screen->removeAllButtons();
}

void GameCarrierHost::addButtonAt(const CarrierButton& button, int32_t slot)
{
    if (ArcadeScreen* screen = ArcadeScreen::getCurrent())
        carrierDress(screen->addButtonAt(carrierRecord(button), slot), button);
}

void GameCarrierHost::addButton(const CarrierButton& button)
{
    if (ArcadeScreen* screen = ArcadeScreen::getCurrent())
        carrierDress(screen->addButton(carrierRecord(button)), button);
}

void GameCarrierHost::setButtonIcon(const std::string& name, const std::string& icon)
{
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    if (screen == nullptr) return;
    const StringHash id(name);
    // The loop goes on after a match, so records that share the name all get the icon. applyLook()
    // comes after the icon is stored, so it can work from the new value.
    for (DynamicButton& record : screen->getActionButtons()) {
        if (record.id != id) continue;
        record.icon = icon;
        record.applyLook();
    }
}
