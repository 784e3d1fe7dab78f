/*
 * Carries out the story scripts' requests on whatever scene, popup stack and gameplay mode are
 * current at the moment of the call. Nothing is kept between calls, so each one looks its target
 * up again and reports a missing one with null, an empty string or false, or does nothing if it
 * has no result. The functions that open popups push them on the current scene's stack, and those
 * given a block hand it to the popup before the push.
 */
#include "gui/campaign/GameStoryInterface.h"

#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "foundation/Strings.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/OverlayPopup.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/gameplay/popups/SplashScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/widgets/MessageWidget.h"
#include "gui/widgets/WorldOverlays.h"
#include "story/StoryBlock.h"

namespace {

BasePopup* topPopup()
{
    BaseScene* scene = BaseScene::getCurrent();
    return scene != nullptr ? scene->getPopupStack().getTop() : nullptr;
}

} // namespace

// The path is resolved inside the chosen root alone. For Root::Popup that is the top popup, so a
// control of a popup lying beneath it is not found.
cocos2d::Node* GameStoryInterface::findControl(Root root, const std::string& path)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return nullptr;
    switch (root) {
    case Root::Scene:
        return scene->getControl(path);
    case Root::Popup:
        if (BasePopup* popup = scene->getPopupStack().getTop()) return popup->getControl(path);
        return nullptr;
    case Root::Overlay:
        if (OverlayPopup* overlay = scene->getOverlay()) return overlay->getControl(path);
        return nullptr;
    }
    return nullptr;
}

// An empty string stands for no popup, so a script can compare the result with a layout name
// without a separate test.
std::string GameStoryInterface::getTopPopupLayout()
{
    BasePopup* popup = topPopup();
    return popup != nullptr ? popup->layoutName() : std::string();
}

cocos2d::Node* GameStoryInterface::getWorldLayer()
{
    BaseScene* scene = BaseScene::getCurrent();
    return scene != nullptr ? scene->getChildByName("Layer") : nullptr;
}

cocos2d::Node* GameStoryInterface::createWorldTip(const std::string& image, const std::string& arrow, float boardX,
                                                  float boardY, cocos2d::Sprite** tipPicture)
{
    // Cleared first, so that each early return leaves the caller with null and not an old pointer.
    if (tipPicture != nullptr) *tipPicture = nullptr;
    WorldTip* tip = WorldTip::create();
    if (tip == nullptr) return nullptr;
    tip->setTips(image, arrow);
    // setTips() left no picture to show, so the tip is given up before it is placed.
    if (tip->getTip() == nullptr) return nullptr; // autoreleased
    tip->setWorldPosition(cocos2d::Vec2(boardX, boardY));
    if (tipPicture != nullptr) *tipPicture = tip->getTip();
    // The tip has no parent yet: the caller has to add it to a node or retain it before the
    // autorelease pool is emptied.
    return tip;
}

void GameStoryInterface::closePopups()
{
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().closeAll();
}

bool GameStoryInterface::setTopPopupDimOpacity(float opacity)
{
    BasePopup* popup = topPopup();
    if (popup == nullptr) return false;
    popup->setDimOpacityTarget(opacity);
    return true;
}

void GameStoryInterface::addToStencil(cocos2d::Node* shape)
{
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().addToStencil(shape);
}

void GameStoryInterface::clearStencil()
{
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().clearStencil();
}

void GameStoryInterface::enableStencils()
{
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().enableStencils();
}

void GameStoryInterface::disableStencils()
{
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().disableStencils();
}

// The result tells whether a gameplay mode is running, not whether a menu opened: a name outside
// the four opens nothing and still gives true.
bool GameStoryInterface::openGameplayMenu(const std::string& menu)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    if (gameplay == nullptr) return false;
    if (menu == "ElementScreen")
        gameplay->openElementMenu();
    else if (menu == "WorldInfo")
        gameplay->openWorldMenu();
    else if (menu == "Missions")
        gameplay->openMissions();
    else if (menu == "JobsLevelSettings")
        gameplay->openJobLevelConfig();
    return true;
}

bool GameStoryInterface::showQuickBar(const std::vector<std::string>& elements)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    if (gameplay == nullptr) return false;
    std::vector<StringHash> names;
    names.reserve(elements.size());
    for (const std::string& element : elements) names.emplace_back(element);
    gameplay->getQuickBar().show(names, false);
    return true;
}

// The dialogue is already on the stack when the caller gets it. start() is left to the caller,
// because it advances the block at once.
StoryDialogue* GameStoryInterface::openDialogue()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return nullptr;
    DialogScreen* dialogue = DialogScreen::create();
    if (dialogue == nullptr) return nullptr;
    scene->getPopupStack().push(dialogue);
    return dialogue;
}

// False means that no notice was opened and the block was not taken, so nothing here will advance
// it.
bool GameStoryInterface::openNotification(const std::string& text, StoryBlock* block)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return false;
    Notification* notice = Notification::create();
    if (notice == nullptr) return false;
    notice->setText(text);
    notice->setContinuation(StoryBlockHandle(block));
    scene->getPopupStack().push(notice);
    return true;
}

// The colour must hold four readable bytes, since the array size in the parameter is not enforced.
// They are red, green, blue and alpha: {0, 0, 0, 128} is black at about half opacity.
bool GameStoryInterface::openSplash(const std::string& picture, const uint8_t colour[4], StoryBlock* block)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return false;
    SplashScreen* splash = SplashScreen::create();
    if (splash == nullptr) return false;
    // A refused name only costs the picture: the splash still opens and receives the block, so the
    // script keeps its way to go on.
    if (qz::tools::strings::isSafeResourceName(picture))
        splash->showPicture(picture);
    else
        qz::tools::log("[gui/splash] refused picture name \"%s\"; the colour alone is shown", picture.c_str());
    splash->setBackgroundColour(cocos2d::Color4B(colour[0], colour[1], colour[2], colour[3]));
    splash->setBlock(block);
    scene->getPopupStack().push(splash);
    return true;
}
