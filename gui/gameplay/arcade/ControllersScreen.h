#pragma once

#include <array>
#include <string>

#include "gui/BasePopup.h"

// A small paged help on how to control the game: editing, playing, carrying a creature,
// driving a vehicle, hunting with a beam. It opens on the page its opener asked for and steps through the pages
// in a ring with two arrows.
class ControllersScreen : public BasePopup {
public:
    // Page names in ring order; each is the node "center/<name>" of the layout.
    static constexpr std::array<const char*, 5> PAGES = {"EditMode", "PlayMode", "BrainiacMode", "VehicleMode",
                                                         "BeamMode"};

    // The page the next screen opens on, shared by every opener; the screen resets it to the
    // first page once it has used it.
    static void setRequestedPage(const std::string& page);
    static const std::string& getRequestedPage();

    static ControllersScreen* create();

    const std::string& layoutName() override;
    void setup() override;
    // No button starts highlighted.
    void defaultFocus() override;

    // Hides every page of the ring and shows "center/<name>" (a name outside the ring shows none).
    void showPage(const std::string& name);
    void nextPage();
    void previousPage();
    // Steps by delta pages (-1 back, +1 on).
    void stepPage(int delta);

    const std::string& getCurrentPage() const { return currentPage; }

private:
    std::string currentPage;
};
