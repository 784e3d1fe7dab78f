#pragma once

#include <string>

// What a pick-up shows above the board, told by the game's scene: the feedback picture of an
// item flying from where it was collected to the arcade screen's gauge (or upwards, or to
// the corner of the screen). Until the game installs its host (tools, tests) nothing is shown.
class ItemHost {
public:
    virtual ~ItemHost() = default;
    // The picture "GameResources/CollectEffects/" + image, starting at a board point in cells.
    virtual void showCollectFeedback(const std::string& /*image*/, float /*boardX*/, float /*boardY*/) {}

    // The host in use (never null), and installing one (not owned; null: the default).
    static ItemHost& get();
    static void set(ItemHost* host);
};
