#include "gui/AlertOk.h"

namespace {
const std::string kLayout = "ConfirmationPopup";
} // namespace

AlertOk* AlertOk::create()
{
    return BasePopup::createPopup<AlertOk>();
}

const std::string& AlertOk::layoutName()
{
    return kLayout;
}

void AlertOk::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { onOk(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onOk(); }, nullptr);
    okCallback = [] {};
}

void AlertOk::onOk()
{
    answerAndClose(okCallback);
}
