#pragma once
// The background picker: every background the running world may use, as a scrolling grid of
// thumbnails with their names, three to a row. Choosing one sets it as the world's background
// and closes every popup, the screen that opened the picker included.

#include <string>
#include <vector>

#include "gui/BasePopup.h"

class BackgroundScreen : public BasePopup {
public:
    static const std::string LAYOUT_NAME;
    static constexpr const char* ITEM_LAYOUT = "BackgroundScreen/ButtonBackground";
    static constexpr const char* NO_BACKGROUND_IMAGE = "Backgrounds/no_background.png";
    static constexpr int COLUMNS = 3;
    // Touches this far below the top edge (times the interface scale) belong to the top bar.
    static constexpr float TOP_STRIP = 40.0f;

    static BackgroundScreen* create();

    const std::string& layoutName() override;
    void setup() override;

    void selectBackground(const std::string& name);
    // Whether the screen takes a touch at that height (design space, y up).
    bool acceptsTouch(float y) const;
    // The names offered, in the order shown.
    const std::vector<std::string>& getNames() const { return names; }

    // "Backgrounds/<name>.png", or the picture of no background for a name that cannot be a
    // file name of that folder.
    static std::string thumbnailPath(const std::string& name);
    // The background names a world of that campaign may use: its preset's list when it has
    // one, else every background that is not deprecated.
    static std::vector<std::string> namesFor(const std::string& campaignName);

private:
    std::vector<std::string> names;
};
