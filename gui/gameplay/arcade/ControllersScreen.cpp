/*
 * Shows a set of help pages one at a time and steps through them as a ring. The page to open on
 * sits in one string shared by all openers, so an opener calls setRequestedPage before the popup
 * is created. While setting up, the screen reads that string through showPage and puts it back to
 * the first page. The arrows then go through stepPage, which finds the current page in PAGES and
 * shows its neighbour.
 */
#include "gui/gameplay/arcade/ControllersScreen.h"

#include "foundation/Log.h"
#include "gui/InterfaceSounds.h"
#include "gui/gameplay/scene/GameplayHost.h"

namespace {

const std::string kLayout = "Controllers";
const std::string kFirstPage = ControllersScreen::PAGES[0];

std::string& requestedPage()
{
    static std::string page = kFirstPage;
    return page;
}

} // namespace

void ControllersScreen::setRequestedPage(const std::string& page)
{
    requestedPage() = page;
}

const std::string& ControllersScreen::getRequestedPage()
{
    return requestedPage();
}

ControllersScreen* ControllersScreen::create()
{
    return BasePopup::createPopup<ControllersScreen>();
}

const std::string& ControllersScreen::layoutName()
{
    return kLayout;
}

void ControllersScreen::setup()
{
    dimOpacity = 0.75f;
    showPage(requestedPage());
    // Put back only after showPage has copied the name, so a later opener that requests nothing
    // gets the first page.
    requestedPage() = kFirstPage;
    addTouchCallbackByName(
        "center/ArrowL", [this] { previousPage(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/ArrowR", [this] { nextPage(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/ButtonClose", [this] { close(); }, audio::getButtonSound());
}

void ControllersScreen::defaultFocus()
{
    GameplayHost::get().clearFocusSelection();
}

void ControllersScreen::showPage(const std::string& name)
{
    currentPage = name;
    for (const char* page : PAGES) {
        // A page missing from the layout is skipped.
        if (cocos2d::Node* node = getControl(std::string("center/") + page)) node->setVisible(false);
    }
    if (cocos2d::Node* node = getControl("center/" + currentPage)) node->setVisible(true);
}

void ControllersScreen::stepPage(int delta)
{
    const int count = static_cast<int>(PAGES.size());
    for (int index = 0; index < count; ++index) {
        if (currentPage != PAGES[static_cast<size_t>(index)]) continue;
        // Adding count before the second % keeps the index from going negative. With five pages,
        // back from index 0 gives (-1 % 5 + 5) % 5 = 4, the last page, and on from index 4 gives 5
        // % 5 = 0.
        showPage(PAGES[static_cast<size_t>(((index + delta) % count + count) % count)]);
        return;
    }
    // A page outside the ring has no neighbours: the arrows start the ring over.
    qz::tools::log("[ControllersScreen] page '%s' is not in the ring", currentPage.c_str());
    showPage(kFirstPage);
}

void ControllersScreen::nextPage()
{
    stepPage(+1);
}

void ControllersScreen::previousPage()
{
    stepPage(-1);
}
