#include "gui/gameplay/popups/HintScreen.h"

#include "gui/InterfaceSounds.h"

namespace {
const std::string kLayout = "HintListScreen";
}

HintScreen* HintScreen::create()
{
    return BasePopup::createPopup<HintScreen>();
}

const std::string& HintScreen::layoutName()
{
    return kLayout;
}

void HintScreen::setup()
{
    addTouchCallbackByName(
        "center/MainPanel/ButtonOk", [this] { close(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
}
