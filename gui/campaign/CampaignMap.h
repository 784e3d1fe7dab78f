#pragma once
// A story campaign as a pixel-art map: a button for every stage (level) the player may choose,
// a walking marker that stands on the current stage and walks along the drawn path from stage
// to stage, the top bar and a back button. Choosing the stage the marker stands on (or arriving
// at the chosen one) opens the level detail, from which the level starts.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/input/FocusMenu.h"
#include "gui/widgets/LevelButton.h"
#include "math/Vec2.h"

struct MapRoutePoint {
    int order = -1;
    // The stage (level index) whose button this point is; -1 for a point of a drawn path.
    int stage = -1;
    cocos2d::Vec2 position;
};

class CampaignMap : public BasePopup, public qz::tools::GlobalListener {
public:
    struct MapArt {
        std::string mapLayout;
        std::string mapImage;
    };

    static CampaignMap* create();
    ~CampaignMap() override;

    // The campaign whose map the next CampaignMap shows; callers set it before they create one.
    static inline std::string campaignName = "Caveman";
    // Which map layout ("Maps/<mapLayout>") and picture ("zMaps/<mapImage>.png") a campaign uses.
    static const std::map<std::string, MapArt>& mapsByCampaign();
    // The keyboard and controller rules of a map picture; null for a picture without its own.
    static const FocusNavigationRule* navigationRules(const std::string& mapImage);
    // "path.json": level -> the points walked after that stage, doubled into the map's space.
    // A broken file logs and gives no points (the marker then walks straight).
    static std::map<int, std::vector<cocos2d::Vec2>> readPath(const std::string& text);
    // The button name of a stage: "Stage01" ... "Stage09", "Stage10" ...
    static std::string stageName(int stage);

    const std::string& layoutName() override;
    bool fillsTheWindow() override { return true; }
    void initScreenName() override { screenName = "Campaign Maps"; }
    void setup() override;
    void defaultFocus() override;
    void onFocusChanged(cocos2d::Node* focused) override;
    bool onKeyEvent(KeyEvent event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    void update(float dt) override;

    void onStageTapped(int stage);
    int walkToStage(int stage);

    // ---- state, for the screens above it and tests ----
    const std::vector<MapRoutePoint>& getRoute() const { return route; }
    int getSelectedStage() const { return selectedStage; }
    int getRouteIndex() const { return routeIndex; }
    bool isWalking() const { return walking; }
    const cocos2d::Vec2& getMarkerPosition() const { return markerPosition; }
    const std::string& getCurrentStageName() const { return currentStageName; }
    int getStageCount() const { return stageCount; }

    static constexpr float kMarkerSpeed = 350.0f;
    static constexpr float kMarkerLift = 15.0f;

private:
    void buildRoute();
    void buildWalkPath(int from, int to);
    void placeMarkerAtStage(int stage);
    void markWonStage(cocos2d::Node* button);
    void moveMarker();
    const MapArt* art() const;

    LevelButton levelButton;
    std::string currentStageName;
    std::vector<MapRoutePoint> route;
    int selectedStage = 0;
    bool firstUpdate = false;
    int routeIndex = 0;
    int targetRouteIndex = 0;
    cocos2d::Vec2 markerPosition;
    cocos2d::Vec2 walkTarget;
    std::vector<MapRoutePoint> walkQueue;
    bool walking = false;
    int stageCount = 0;
    std::string campaign;
};
