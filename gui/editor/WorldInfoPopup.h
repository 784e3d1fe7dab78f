#pragma once
// What the editor's two world popups share (InfoScreen for one of the player's own worlds,
// InfoScreenOnline for another player's): the close button, touches that reach the board below,
// a picture of the world taken from the next drawn frame, the world's tag icons, starting over
// with an empty world, and the store's check of the world's missing elements before a save,
// share or clone.

#include <functional>
#include <map>
#include <string>

#include "gui/BasePopup.h"

namespace cocos2d {
class Image;
}
class GameBoard;
class GameRender;

// What a save, share or clone asks of the store's missing-element screen (opened by its class
// name "MissingElementScreen" with this as its argument): the world's elements that are sold and
// not owned (element name -> store item id), and the action to run once all of them are bought.
struct MissingElementsRequest {
    std::map<std::string, std::string> elements;
    std::function<void()> continuation;
};

class WorldInfoPopup : public BasePopup {
public:
    static constexpr int PREVIEW_WIDTH = 240;
    static constexpr int PREVIEW_HEIGHT = 160;

    ~WorldInfoPopup() override;

    // The world's picture once the frame after opening has been drawn; null until then.
    cocos2d::Image* getPreviewImage() const { return previewImage; }

    // The board of the running mode, or null.
    static GameBoard* currentBoard();
    // The board emptied at its size: no world record, title or description, not saved.
    static void clearBoard();
    // Runs action at once when the store sells none of the world's locked elements; otherwise
    // opens the store's missing-element screen, which runs it once they are all bought.
    static void checkMissingElementsThen(std::function<void()> action);
    // The 3:2 part of the drawn frame (centred, or from its lower-left corner) at 240 x 160; null
    // without a render node, camera or view. The caller owns the image.
    static cocos2d::Image* captureWorldPreview(GameRender* render, bool centred);

protected:
    // centredPreview: the picture from the middle of the frame, else from its lower-left corner.
    explicit WorldInfoPopup(bool centredPreview);

    // The shared part of setup: the close button, touches let through, the picture asked of the
    // next frame, and the tag icons ("center/MainPanel/IconTag0".."2", in tag order; tags
    // without an icon take no slot).
    void setUpWorldPopup();

private:
    void schedulePreviewCapture();
    void showPreview();
    void showTagIcons();

    cocos2d::Image* previewImage = nullptr;
    bool centredPreview;
};
