#pragma once
// The share popup of a finished world: a 480 x 320 picture of the world taken from the game's
// renderer while the next frame is drawn, saved as "<game/paths/social>/screenshot.png" in
// storage (removed again when the popup goes), and the buttons to share it on two networks, to
// capture a video of the replay or a picture, and to close. A network button hands the texts and
// the picture's path to the share module (platform/sdk/AdServices.h), whose answer closes the
// popup or puts an error over it; on this platform the module shares nothing and never answers.
// There is no picture hook or video export: the picture button plays its photo sound and the
// video button its video sound before closing.
//
// The capture runs from one render command shared by every share popup; a popup that leaves
// before the frame is drawn is not touched by it (the command's callback is guarded by the
// popup's scope and the popup unbinds it when it leaves).

#include <functional>
#include <string>

#include "foundation/Device.h"
#include "gui/BasePopup.h"
#include "platform/sdk/AdServices.h"

namespace cocos2d {
class Image;
}
class GameRender;

class ShareScreen : public BasePopup,
                    public qz::sdk::ShareModuleInterface::Listener,
                    public qz::tools::system::SystemEventListener {
public:
    static constexpr const char* LAYOUT = "ShareScreen";
    static constexpr int PICTURE_WIDTH = 480;
    static constexpr int PICTURE_HEIGHT = 320;

    using ShareResult = qz::sdk::ShareModuleInterface::ShareResult;

    // Told of each share that went through, with its network (the program reports it with the
    // hours played); empty: nothing is reported.
    static std::function<void(const std::string& network)>& shareReported();

    static ShareScreen* create();
    ShareScreen();
    ~ShareScreen() override;

    const std::string& layoutName() override;
    bool pausesGame() override { return true; }
    void setup() override;
    void onExit() override;

    void setButtonEnabled(const std::string& path, bool enabled);
    bool isButtonActive(const std::string& path);
    static std::string getScreenshotPath(bool absolute);
    void shareTo(int network);
    void onShareFinished(ShareResult result) override;
    void onSystemEvent(bool ok) override;

    void onShareFacebook();
    void onShareTwitter();
    void onCaptureVideo();
    void onCapturePicture();

    // Queues the capture on the running scene's render node (none: nothing is captured).
    void installCapture();
    // The picture of the world from the renderer, shown and saved.
    void captureWorld(GameRender* render);
    const cocos2d::Image* getCapturedImage() const { return capturedImage; }
    int getCaptureCount() const { return captureCount; }

    // Shown in a thread-safe way is not needed: everything here runs on the main thread.
    std::string description;
    std::string title;

private:
    void showErrorPopup(const std::string& titleKey, const std::string& infoKey);

    cocos2d::Image* capturedImage = nullptr;
    int captureCount = 0;
    bool captureQueued = false;
};
