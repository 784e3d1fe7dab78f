#pragma once

#include "components/items/ItemHost.h"

// The item components' host in the running game: the pick-up's feedback picture flies over
// the running scene from the item to the arcade screen's gauge.
class GameItemHost : public ItemHost {
public:
    void showCollectFeedback(const std::string& image, float boardX, float boardY) override;

    static GameItemHost& getInstance();
};
