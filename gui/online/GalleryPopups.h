#pragma once
// Two small popups of the gallery that only pick a value and announce it: RateScreen gives a
// world one to five stars ("user_rated_content", which the detail popup turns into the rating
// request, and the game event "world_rated"); TagScreen picks up to three tags for the
// gallery's search, editing the browser's tag set directly, and posts "tags_filter_updated"
// with whether the set differs from the one it opened with.

#include <cstdint>
#include <set>
#include <string>

#include "gui/BasePopup.h"

class RateScreen : public BasePopup {
public:
    static const std::string LAYOUT_NAME;
    static RateScreen* create();
    const std::string& layoutName() override { return LAYOUT_NAME; }
    void setup() override;

    // eventType 0: the star's check box turned selected; anything else: unselected.
    void onStar(int32_t eventType, int32_t index);
    void onRate();
    int32_t getRating() const { return rating; }
    bool isStarLit(int32_t index);

private:
    int32_t rating = 0;
};

class TagScreen : public BasePopup {
public:
    static const std::string LAYOUT_NAME;
    static constexpr int32_t TAG_COUNT = 19;
    static constexpr size_t MAX_TAGS = 3;
    static TagScreen* create();
    const std::string& layoutName() override { return LAYOUT_NAME; }
    void setup() override;

    void onTagToggled(int32_t eventType, int32_t tag);
    void onApply();
    const std::set<int32_t>& getInitialTags() const { return initialTags; }

private:
    void initToggles();
    std::set<int32_t> initialTags;
};
