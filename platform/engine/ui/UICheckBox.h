/*
 * Declares a widget that holds a selected flag and has five sprites to show it: a background, a
 * selected background, a cross, and disabled versions of the background and the cross. It
 * overrides the release and press-state hooks of Widget to follow touches, and keeps one listener
 * for the change.
 */
#pragma once
// A check box: a touch that ends inside toggles it and tells the listener.

#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

class CheckBox : public Widget {
public:
    // The numbers are compared by game code: keep them.
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);

    CheckBox();
    bool init() override;

    // One resource type applies to all five names, so pictures from mixed sources need the single
    // loaders below. Mind the order: the cross comes before the disabled background.
    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // Sends no event.
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    // Holds a single listener: a second call replaces the first.
    void addEventListener(const ccCheckBoxCallback& callback) { _eventCallback = callback; }

    Size getVirtualRendererSize() const override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void refreshLook();

    Sprite* _backGround = nullptr;
    Sprite* _backGroundSelected = nullptr;
    Sprite* _cross = nullptr;
    Sprite* _backGroundDisabled = nullptr;
    Sprite* _crossDisabled = nullptr;
    // These three arrays run in parallel: one index gives the name, the resource type and the
    // loaded flag of one picture, with a slot for each of the five sprites above.
    std::string _names[5];
    TextureResType _types[5] = {};
    bool _loaded[5] = {};
    bool _selected = false;
    ccCheckBoxCallback _eventCallback;
};

} // namespace ui
} // namespace cocos2d
