/*
 * Fills a small popup with the localized name, description and icon of one element, all looked up
 * from the element's name.
 */
#include "gui/editor/ElementInfoPopup.h"

#include "foundation/Localization.h"
#include "foundation/Strings.h"
#include "gui/InterfaceSounds.h"
#include "gui/widgets/ElementIcon.h"

namespace {

const std::string kLayout = "ElementInfoScreen";

} // namespace

ElementInfoPopup* ElementInfoPopup::create(const std::string& element)
{
    return BasePopup::createPopup<ElementInfoPopup>(element);
}

const std::string& ElementInfoPopup::layoutName()
{
    return kLayout;
}

void ElementInfoPopup::setup()
{
    dimOpacity = 0.75f;
    const Localization& texts = Localization::getInstance();
    setText(getControl("center/MainPanel/ContainerDescription/LabelName"), texts.get("ElementName/" + element));
    // The element's name replaces #1: for an element called Door the key is
    // "ElementDescription/Door".
    setText(getControl("center/MainPanel/ContainerDescription/Label"),
            texts.get(qz::tools::strings::Formatter("ElementDescription/#1").format(element)));
    if (cocos2d::Node* icon = getControl("center/MainPanel/Container/Icon")) {
        // The icon is a child of the layout's node, so scaling that node doubles the icon too.
        icon->addChild(ElementIcon::create(StringHash(element)));
        icon->setScale(2.0f);
    }
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
}
