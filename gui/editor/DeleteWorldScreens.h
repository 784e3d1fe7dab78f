#pragma once

#include <string>

#include "gui/BasePopup.h"
#include "world/WorldModel.h"

// "Delete this world?" for one world of the local list. Yes hands the world to the deletion
// flow of the save coordinator.
class DeleteWorldConfirmationScreen : public BasePopup {
public:
    static DeleteWorldConfirmationScreen* create();
    // A copy of the world to delete; set before the push.
    void setModel(const WorldModel& world) { model = world; }
    const WorldModel& getModel() const { return model; }

    const std::string& layoutName() override;
    void setup() override;
    void onEnterTransitionDidFinish() override;
    void onNo();
    void onYes();

private:
    WorldModel model;
};

// The busy dialog while a world is deleted; no button, the deletion flow closes it.
class DeletingScreen : public BasePopup {
public:
    static DeletingScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};
