/*
 * Takes a picture of the running world, shows it as a thumbnail, saves it and lets the player
 * share it. setup() only queues a render command; the renderer later runs its callback, which
 * calls captureWorld() to fill capturedImage and write the file. The network buttons pass nothing
 * but the file's path on, so the file has to outlive the share, and the destructor is what removes
 * it. Command and target are static and shared by all popups of this type, so each popup checks
 * that it is still the target before touching them.
 */
#include "gui/quests/ShareScreen.h"

#include <algorithm>
#include <memory>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/dialogs/GenericDialogs.h"
#include "modes/GameMode.h"
#include "pictures/DataTexture.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "platform/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "ui/UIWidget.h"

namespace {

const char* const kShareFolderSounds = "GameResources/SFX/GUI/Game/";
const char* const kThumbnail = "center/MainPanel/ContainerWorld/Thumbnail";

// One capture command for every share popup, kept for the whole run (the renderer may still
// hold it when a popup is gone) and set up again for each use.
cocos2d::CustomCommand& shareCaptureCommand()
{
    static cocos2d::CustomCommand command;
    return command;
}

// The popup the shared command is bound to, or none.
ShareScreen*& shareCaptureTarget()
{
    static ShareScreen* target = nullptr;
    return target;
}

} // namespace

ShareScreen* ShareScreen::create()
{
    return BasePopup::createPopup<ShareScreen>();
}

std::function<void(const std::string& network)>& ShareScreen::shareReported()
{
    static std::function<void(const std::string&)> report;
    return report;
}

ShareScreen::ShareScreen()
{
    // Registration follows the object's lifetime, not its time on screen: the destructor is the
    // matching half, and without it the module would keep a pointer to a deleted popup.
    qz::sdk::ShareModuleInterface::registerListener(this);
}

ShareScreen::~ShareScreen()
{
    qz::sdk::ShareModuleInterface::unregisterListener(this);
    // Only the bound popup may clear the command. If a newer popup has run installCapture()
    // meanwhile, the target is that popup and its callback must survive this destructor.
    if (shareCaptureTarget() == this) {
        shareCaptureTarget() = nullptr;
        shareCaptureCommand().func = nullptr;
    }
    // The storage helper gets the relative path here, while saveToFile() and the share module get
    // the absolute one.
    fs::removeFromStorage(getScreenshotPath(false));
    // The popup owns the image alone; deleting null is fine when no capture ever ran.
    delete capturedImage;
    capturedImage = nullptr;
}

const std::string& ShareScreen::layoutName()
{
    static const std::string name = LAYOUT;
    return name;
}

std::string ShareScreen::getScreenshotPath(bool absolute)
{
    // The folder the configuration names; "Social" when it names none.
    const std::string configured = ConfigManager::getString("game/paths/social");
    const std::string relative = fs::joinPath(configured.empty() ? "Social" : configured, "screenshot.png");
    return absolute ? fs::getStoragePath(relative) : relative;
}

void ShareScreen::setup()
{
    dimOpacity = 0.5f;
    // The picture does not exist yet when setup() returns: getCapturedImage() stays null until the
    // renderer has executed the queued command.
    installCapture();
    Localization& texts = Localization::getInstance();
    title = texts.get("ShareScreen/shareDialogTitle");
    description = texts.get("ShareScreen/shareDialogDescription");
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
    for (const char* path :
         {"center/MainPanel/ButtonFB", "center/MainPanel/ButtonTW", "center/MainPanel/ButtonCaptureVid"})
        setButtonEnabled(path, true);
    addTouchCallbackByName(
        "center/MainPanel/ButtonFB", [this] { onShareFacebook(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonTW", [this] { onShareTwitter(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonCaptureVid", [this] { onCaptureVideo(); }, nullptr);
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // No profile and a flag that was never set both count as "not done", because the default is
    // false.
    if (profile == nullptr || !profile->getFlags().getBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", false)) {
        // Only the widget is disabled; its Icon stays visible, and that is what isButtonActive()
        // looks at.
        if (auto* video = getControl<cocos2d::ui::Widget>("center/MainPanel/ButtonCaptureVid"))
            video->setEnabled(false);
    }
    setButtonEnabled("center/MainPanel/ButtonCapturePic", true);
    addTouchCallbackByName(
        "center/MainPanel/ButtonCapturePic", [this] { onCapturePicture(); }, nullptr);
}

void ShareScreen::onExit()
{
    // The frame not drawn yet must not reach a popup that has left.
    if (shareCaptureTarget() == this) {
        shareCaptureTarget() = nullptr;
        shareCaptureCommand().func = nullptr;
    }
    BasePopup::onExit();
}

// Switches the two pictures of a button together with its widget. A path missing from the layout
// is ignored, and so is a missing Icon or Disabled child.
void ShareScreen::setButtonEnabled(const std::string& path, bool enabled)
{
    auto* button = getControl<cocos2d::ui::Widget>(path);
    if (button == nullptr) return;
    if (cocos2d::Node* icon = button->getChildByName("Icon")) icon->setVisible(enabled);
    if (cocos2d::Node* disabled = button->getChildByName("Disabled")) disabled->setVisible(!enabled);
    button->setEnabled(enabled);
}

// Reads the state from the Icon's visibility, not from the widget's enabled flag. A button without
// an Icon child counts as inactive, so its handler would do nothing.
bool ShareScreen::isButtonActive(const std::string& path)
{
    cocos2d::Node* button = getControl(path);
    cocos2d::Node* icon = button != nullptr ? button->getChildByName("Icon") : nullptr;
    return icon != nullptr && icon->isVisible();
}

// ---- the picture ----------------------------------------------------------------------------

void ShareScreen::installCapture()
{
    BaseScene* scene = BaseScene::getCurrent();
    // The cast gives null when the control is missing or of another type; then no command is
    // queued and the popup works without a picture.
    auto* render = scene != nullptr ? dynamic_cast<GameRender*>(scene->getControl("bottom_left/Render")) : nullptr;
    if (render == nullptr) return;
    cocos2d::CustomCommand& command = shareCaptureCommand();
    command.init(0.0f);
    // Binding takes the command over from any earlier popup: the last one to call installCapture()
    // gets the picture.
    shareCaptureTarget() = this;
    command.func = scope().guard([this, render] {
        if (shareCaptureTarget() != this) return;
        // Unbinding before the capture makes the callback good for one picture; a second run of
        // the same command fails the test above.
        shareCaptureTarget() = nullptr;
        captureWorld(render);
    });
    captureQueued = true;
    cocos2d::Director::getInstance()->getRenderer()->addCommand(&command);
}

void ShareScreen::captureWorld(GameRender* render)
{
    captureQueued = false;
    GameMode* mode = GameMode::getCurrent();
    if (render == nullptr || render->sceneTarget == nullptr || mode == nullptr || mode->getCamera() == nullptr) return;
    float scale = 1.0f;
    if (const qz::tools::JSONNode* node = ConfigManager::get("rendering/rendering-viewport-scale"))
        scale = static_cast<float>(node->as_double());
    // The view's height in the drawn frame's pixels, 3:2 from the origin, kept inside the frame
    // (the frame may be drawn smaller than the window).
    const float frameWidth = static_cast<float>(render->sceneTarget->getWidth());
    const float frameHeight = static_cast<float>(render->sceneTarget->getHeight());
    // With a viewport 640 high, scale 1 and a 960 x 640 frame, h is 640 and w is 960. In an 800 x
    // 640 frame w would be 960, so it is cut to 800 and h follows as about 533, which keeps 3:2.
    float h = std::min(mode->getCamera()->getViewport().height * scale, frameHeight);
    // A viewport without height falls back to the full frame height.
    if (h <= 0.0f) h = frameHeight;
    float w = h / (2.0f / 3.0f);
    if (w > frameWidth) {
        w = frameWidth;
        h = w * (2.0f / 3.0f);
    }
    delete capturedImage;
    capturedImage = render->captureImage(0.0f, 0.0f, w, h, cocos2d::Size(PICTURE_WIDTH, PICTURE_HEIGHT));
    // Counts attempts, including those where the renderer returned no image.
    ++captureCount;
    if (capturedImage == nullptr) return;
    // This reference belongs to the function; the sprite takes its own, so the release() below
    // frees the texture only if no sprite holds it.
    auto* texture = new cocos2d::Texture2D();
    if (texture->initWithImage(capturedImage)) {
        cocos2d::Sprite* sprite =
            cocos2d::Sprite::createWithTexture(texture, cocos2d::Rect(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT));
        if (sprite != nullptr) {
            if (cocos2d::Node* holder = getControl(kThumbnail)) holder->addChild(sprite);
            // Nearest-pixel sampling; at half scale the 480 x 320 picture covers 240 x 160 in the
            // thumbnail.
            sprite->getTexture()->setAliasTexParameters();
            sprite->setScale(0.5f);
        }
    }
    texture->release();
    const std::string relative = getScreenshotPath(false);
    const size_t slash = relative.find_last_of('/');
    // saveToFile() does not create folders, so the parent must exist first:
    // "Social/screenshot.png" gives "Social".
    if (slash != std::string::npos) fs::createDirectory(fs::getStoragePath(relative.substr(0, slash)));
    // The second argument drops the alpha channel. A failed save is only logged; thumbnail and
    // buttons stay as they are.
    if (!capturedImage->saveToFile(getScreenshotPath(true), true))
        qz::tools::log("[ShareScreen] the screenshot could not be saved");
}

// ---- the buttons ----------------------------------------------------------------------------

void ShareScreen::onShareFacebook()
{
    if (isButtonActive("center/MainPanel/ButtonFB")) shareTo(0);
}

void ShareScreen::onShareTwitter()
{
    if (isButtonActive("center/MainPanel/ButtonTW")) shareTo(1);
}

void ShareScreen::onCaptureVideo()
{
    if (!isButtonActive("center/MainPanel/ButtonCaptureVid")) return;
    close();
    audio::playSoundEffect(std::string(kShareFolderSounds) + "s_gui_video.ogg");
    // The recording manager has no video export on this platform.
}

void ShareScreen::onCapturePicture()
{
    if (!isButtonActive("center/MainPanel/ButtonCapturePic")) return;
    // No picture hook on this platform: the file stays where the capture saved it.
    audio::playSoundEffect(std::string(kShareFolderSounds) + "s_gui_photo.ogg");
}

void ShareScreen::shareTo(int network)
{
    using qz::sdk::ShareModuleInterface;
    // Texts and path are set before share(), which is passed only the network number.
    ShareModuleInterface::setTitle(title);
    ShareModuleInterface::setDescription(description);
    ShareModuleInterface::setImagePath(getScreenshotPath(true));
    // The answer, if one ever comes, arrives through onShareFinished.
    ShareModuleInterface::share(network);
}

void ShareScreen::showErrorPopup(const std::string& titleKey, const std::string& infoKey)
{
    BaseScene* scene = BaseScene::getCurrent();
    OnlineErrorScreen* error = scene != nullptr ? OnlineErrorScreen::create() : nullptr;
    // A non-null error also proves that scene is non-null, so the push below needs no further
    // test.
    if (error == nullptr) return;
    Localization& texts = Localization::getInstance();
    error->setTitle(texts.get(titleKey));
    error->setInfo(texts.get(infoKey));
    scene->getPopupStack().push(error);
}

void ShareScreen::onShareFinished(ShareResult result)
{
    if (result.success) {
        // The hook is tested first because calling an empty std::function throws. It runs before
        // close(), and a failed share leaves the popup open under the error.
        if (shareReported()) shareReported()(result.network);
        close();
        return;
    }
    showErrorPopup("ShareScreen/shareSNErrorTitle", "ShareScreen/shareSNErrorDescription");
}

// Same pattern as onShareFinished(), but with the texts for a screenshot that failed and without a
// report.
void ShareScreen::onSystemEvent(bool ok)
{
    if (ok) {
        close();
        return;
    }
    showErrorPopup("ShareScreen/shareScreenshotErrorTitle", "ShareScreen/shareScreenshotErrorDescription");
}
