/*
 * Implements two pickers that report through the global notifier. The rating popup keeps its
 * choice in a member until OK posts it, so closing it discards the choice. The tag popup instead
 * writes each toggle straight into the gallery's search and, on leaving, only reports whether the
 * set ended up different from the copy taken at opening.
 */
#include "gui/online/GalleryPopups.h"

#include "foundation/GlobalNotifier.h"
#include "gui/online/GalleryEvents.h"
#include "gui/online/WorldsGallery.h"
#include "online/Gallery.h"
#include "ui/UICheckBox.h"

using namespace cocos2d;

const std::string RateScreen::LAYOUT_NAME = "RateScreen";
const std::string TagScreen::LAYOUT_NAME = "TagScreen";

// ---- rating --------------------------------------------------------------------------------

RateScreen* RateScreen::create()
{
    return createPopup<RateScreen>();
}

void RateScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOk", [this] { onRate(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, nullptr);
    for (int32_t i = 0; i < 5; ++i) {
        auto* star = getControl<ui::CheckBox>("center/MainPanel/Marco/ButtonRate" + std::to_string(i));
        if (star == nullptr) continue;
        star->setTouchEnabled(true);
        star->addEventListener([this, i](Ref*, ui::CheckBox::EventType type) {
            // The check box has already changed its own state when this runs; the event is reduced
            // to 0 for selected and 1 for unselected.
            onStar(type == ui::CheckBox::EventType::SELECTED ? 0 : 1, i);
        });
    }
}

void RateScreen::onStar(int32_t eventType, int32_t index)
{
    // Indices run from 0 to 4 and ratings from 1 to 5. Selecting index 2 gives rating 3 and lights
    // stars 0, 1 and 2. setSelected raises no event in cocos, so the loop does not call back into
    // this method.
    rating = index + 1;
    for (int32_t j = 0; j < 5; ++j) {
        auto* star = getControl<ui::CheckBox>("center/MainPanel/Marco/ButtonRate" + std::to_string(j));
        if (star == nullptr) continue;
        star->setSelected(eventType == 0 ? j <= index : j < index);
    }
}

bool RateScreen::isStarLit(int32_t index)
{
    auto* star = getControl<ui::CheckBox>("center/MainPanel/Marco/ButtonRate" + std::to_string(index));
    return star != nullptr && star->isSelected();
}

void RateScreen::onRate()
{
    // Listeners must read the payload as int32_t, the type of rating; it is 0 when no star was
    // touched.
    qz::tools::GlobalNotifier::getInstance().postEvent(gallery_events::USER_RATED_CONTENT, qz::tools::Any(rating));
    const auto& tell = WorldsGallery::services().tellMissions;
    // The mission hook is optional and is skipped when none is set.
    if (tell) tell(gallery_events::WORLD_RATED);
    close();
}

// ---- tags ----------------------------------------------------------------------------------

TagScreen* TagScreen::create()
{
    return createPopup<TagScreen>();
}

void TagScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { onApply(); }, nullptr);
    // Close does the same as OK: the toggles are already in the search set, so leaving has to
    // announce them either way.
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onApply(); }, nullptr);
    initToggles();
}

void TagScreen::initToggles()
{
    // A copy, not a reference, since the live set changes with each toggle and onApply compares
    // the two.
    initialTags = Gallery::getInstance().search.tags;
    for (int32_t tag = 0; tag < TAG_COUNT; ++tag) {
        auto* box = getControl<ui::CheckBox>("center/MainPanel/ToggleTag" + std::to_string(tag));
        if (box == nullptr) continue;
        box->setTouchEnabled(true);
        box->setSelected(initialTags.count(tag) != 0);
        box->addEventListener([this, tag](Ref*, ui::CheckBox::EventType type) {
            onTagToggled(type == ui::CheckBox::EventType::SELECTED ? 0 : 1, tag);
        });
    }
}

void TagScreen::onTagToggled(int32_t eventType, int32_t tag)
{
    std::set<int32_t>& tags = Gallery::getInstance().search.tags;
    // Removal is handled before the limit check, so a tag can still be taken off when the set is
    // full.
    if (eventType != 0) {
        tags.erase(tag);
        return;
    }
    // The tapped box has already ticked itself, so a refused tag must be unticked by hand. With
    // tags 1, 5 and 7 chosen, tapping 9 clears box 9 again and leaves the set as it was.
    if (tags.size() >= MAX_TAGS) {
        if (auto* box = getControl<ui::CheckBox>("center/MainPanel/ToggleTag" + std::to_string(tag)))
            box->setSelected(false);
        return;
    }
    tags.insert(tag);
}

void TagScreen::onApply()
{
    // Sets compare by content, so adding a tag and taking it off again counts as unchanged.
    const bool changed = Gallery::getInstance().search.tags != initialTags;
    qz::tools::GlobalNotifier::getInstance().postEvent(gallery_events::TAGS_FILTER_UPDATED, qz::tools::Any(changed));
    close();
}
