/*
 * Shows a campaign as a map of stages and walks a marker between them. setup picks the map art,
 * offers the stages up to the first one not won, and calls buildRoute, which joins stage buttons
 * and path points into one ordered list. A tap sets selectedStage and walkToStage queues the route
 * points in between; update moves the marker along them frame by frame and opens the level on
 * arrival. The index of a point in the route always equals its order field, and the walking code
 * depends on that.
 */
#include "gui/campaign/CampaignMap.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/input/FocusManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVASpectRatio.h"
#include "store/Store.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/UIWidget.h"

using qz::tools::JSONNode;

namespace {

const std::string kCampaignMapLayout = "Maps";
const char* const kCampaignMapTutorial = "1 - Tutorial";
// The game's first campaign: the play menu's first card, where the tutorial's finger points.
const char* const kCampaignMapFirst = "1 - First Steps";
// markWonStage looks for a child of this name to see whether a button already has its tick.
const char* const kWonMarkName = "Won";
const char* const kWonMarkPicture = "GameResources/GUI/CampaignGallery1/IconFinished.png";

// clang-format off
const FocusNavigationRule kCampaignMapGenesisRules[] = {
    {"Stage01", 0, 1, "ButtonBack"}, {"Stage01", 1, 1, "Stage02"},   {"Stage02", 1, 1, "Stage03"},
    {"Stage03", 1, -1, "Stage02"},   {"Stage03", 1, 1, "Stage04"},   {"Stage04", 1, -1, "Stage03"},
    {"Stage04", 0, 1, "Stage03"},    {"Stage04", 1, 1, "Stage05"},   {"Stage04", 0, -1, nullptr},
    {"Stage05", 1, -1, "Stage04"},   {"Stage05", 0, 1, "ButtonBack"}, {"Stage06", 1, -1, "Stage05"},
    {"Stage06", 0, -1, nullptr},     {"Stage06", 1, 1, nullptr},     {"Stage07", 1, -1, nullptr},
    {"Stage08", 0, -1, nullptr},     {nullptr, 0, 0, nullptr},
};
// Each row gives a button, an axis with a direction, and the button to go to. The tables are
// handed on as bare pointers without a length, so the row with a null name must stay last.
const FocusNavigationRule kCampaignMapClonesRules[] = {
    {"Stage01", 0, -1, "Stage02"}, {"Stage01", 0, 1, "ButtonBack"}, {"Stage01", 1, 1, nullptr},
    {"Stage02", 1, -1, nullptr},   {nullptr, 0, 0, nullptr},
};
// The laser labs: left to right along the beam, up to the back button.
const FocusNavigationRule kCampaignMapLaserRules[] = {
    {"Stage01", 1, 1, "Stage02"},    {"Stage01", 0, 1, "ButtonBack"}, {"Stage02", 1, -1, "Stage01"},
    {"Stage02", 1, 1, "Stage03"},    {"Stage02", 0, 1, "ButtonBack"}, {"Stage03", 1, -1, "Stage02"},
    {"Stage03", 0, 1, "ButtonBack"}, {nullptr, 0, 0, nullptr},
};
// The caveman trail: left to right, stage 1 up to the back button, stage 4 up to the level.
const FocusNavigationRule kCampaignMapCavemanRules[] = {
    {"Stage01", 1, 1, "Stage02"},    {"Stage01", 0, 1, "ButtonBack"}, {"Stage02", 1, -1, "Stage01"},
    {"Stage02", 1, 1, "Stage03"},    {"Stage03", 1, -1, "Stage02"},   {"Stage03", 1, 1, "Stage04"},
    {"Stage04", 1, -1, "Stage03"},   {"Stage04", 0, 1, "ButtonBack"}, {nullptr, 0, 0, nullptr},
};
// clang-format on

std::shared_ptr<Profile> campaignMapProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

} // namespace

CampaignMap* CampaignMap::create()
{
    return BasePopup::createPopup<CampaignMap>();
}

// Undoes the subscription made in setup, so that a balance change cannot reach a map that no
// longer exists.
CampaignMap::~CampaignMap()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

// Keys must match the campaign's folder name exactly. The first value names the layout and the
// second the picture; campaigns may share both. The table is built once and lives until the
// program ends, which keeps the pointers that art() returns valid.
const std::map<std::string, CampaignMap::MapArt>& CampaignMap::mapsByCampaign()
{
    static const std::map<std::string, MapArt> maps = {
        {"1 - Tutorial", {"MapGenesis", "MapGenesis01"}},
        {"4 - Caveman", {"MapCaveman", "MapCaveman01"}},
        {"5 - PixelArt Campaign 1", {"MapPixelArt", "MapPixelArt01"}},
        {"7 - Fujin Campaign", {"MapNinja", "MapNinja01"}},
        {"8 - Corvath Vol.1", {"MapCorvath", "MapCorvath01"}},
        {"9 - Machines", {"MapMachines", "MapMachines"}},
        {"10 - GhostBusters", {"MapGhostbusters", "MapGhostbusters01"}},
        {"11 - Corvath Vol.2", {"MapCorvath", "MapCorvath01"}},
        {"12 - Laser", {"MapLaser", "MapLaser"}},
        {"13 - Disasters", {"MapDisasters", "MapDisasters01"}},
        {"14 - Runners", {"MapRunner", "MapRunner01"}},
        {"15 - Clones Free", {"MapClons01", "MapClons01"}},
        {"16 - Clones", {"MapClons02", "MapClons02"}},
        {"17 - PAC-MAN", {"MapPacman", "MapPacman"}},
        {"18 - Corvath Vol.3", {"MapCorvath", "MapCorvath01"}},
        {"19 - Shrek", {"MapShrek", "MapShrek01"}},
        {"20 - Brainiac Tutorial", {"MapBraniac01", "MapBraniac01a"}},
        {"21 - Brainiac", {"MapBraniac02", "MapBraniac01b"}},
        {"22 - Corvath Vol.4", {"MapCorvath04", "MapCorvath04"}},
        {"_test", {"MapPlaceholder", "MapLaser"}},
        // The game's own first campaign walks the first map.
        {"1 - First Steps", {"MapGenesis", "MapGenesis01"}},
        // The maze campaign walks the maze map.
        {"17 - Maze Chase", {"MapMazeChase", "MapMazeChase"}},
        // The swamp campaign walks the road from the hut to the castle.
        {"19 - Swamp Tales", {"MapSwamp", "MapSwamp"}},
        // The ghost hunt walks up the haunted hill.
        {"10 - Ghost Hunt", {"MapGhostHunt", "MapGhostHunt"}},
    };
    return maps;
}

// Chosen by picture instead of campaign, so campaigns drawn on the same map share their rules.
// Null means the map has no overrides.
const FocusNavigationRule* CampaignMap::navigationRules(const std::string& mapImage)
{
    if (mapImage == "MapGenesis01") return kCampaignMapGenesisRules;
    if (mapImage == "MapClons01" || mapImage == "MapClons02") return kCampaignMapClonesRules;
    if (mapImage == "MapLaser") return kCampaignMapLaserRules;
    if (mapImage == "MapCaveman01") return kCampaignMapCavemanRules;
    return nullptr;
}

// Turns an index from 0 into a two-digit number from 1: 0 gives "Stage01", 8 gives "Stage09" and 9
// gives "Stage10". The results must match the button names in the map layouts.
std::string CampaignMap::stageName(int stage)
{
    return std::string("Stage") + (stage <= 8 ? "0" : "") + std::to_string(stage + 1);
}

// Reads entries such as {"level": 0, "points": [[12, 30]]} into a list of points per stage index.
// Broken entries and points are skipped one by one, so a single mistake does not cost the whole
// path.
std::map<int, std::vector<cocos2d::Vec2>> CampaignMap::readPath(const std::string& text)
{
    std::map<int, std::vector<cocos2d::Vec2>> paths;
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || root == nullptr || !root->isArray()) {
        qz::tools::log("[CampaignMap::readPath] the path is not a JSON array; stages are joined by straight lines");
        return paths;
    }
    for (const JSONNode* entry : root->as_array()) {
        const JSONNode* level = entry != nullptr && entry->isObject() ? entry->get("level") : nullptr;
        const JSONNode* points = entry != nullptr && entry->isObject() ? entry->get("points") : nullptr;
        if (level == nullptr || !level->isNumber() || points == nullptr || !points->isArray()) {
            qz::tools::log("[CampaignMap::readPath] an entry without \"level\" or \"points\" is skipped");
            continue;
        }
        std::vector<cocos2d::Vec2> walked;
        for (const JSONNode* point : points->as_array()) {
            if (point == nullptr || !point->isArray() || point->as_array().size() != 2 ||
                !point->getAt(0)->isNumber() || !point->getAt(1)->isNumber()) {
                qz::tools::log("[CampaignMap::readPath] a point that is not [x, y] is skipped");
                continue;
            }
            // File coordinates are doubled: [12, 30] becomes (24, 60).
            walked.emplace_back(2.0f * float(point->getAt(0)->as_int()), 2.0f * float(point->getAt(1)->as_int()));
        }
        // If a level occurs twice, the later entry replaces the earlier one.
        paths[level->as_int()] = std::move(walked);
    }
    return paths;
}

const CampaignMap::MapArt* CampaignMap::art() const
{
    const auto& maps = mapsByCampaign();
    auto found = maps.find(campaign);
    return found != maps.end() ? &found->second : nullptr;
}

const std::string& CampaignMap::layoutName()
{
    return kCampaignMapLayout;
}

void CampaignMap::setup()
{
    // Copied once, so a later change of the static name does not affect a map that is already
    // open.
    campaign = campaignName;
    std::shared_ptr<Profile> profile = campaignMapProfile();
    // The finger on the first card has led the player here: it goes.
    if ((campaign == kCampaignMapTutorial || campaign == kCampaignMapFirst) && profile) {
        profile->getFlags().remove("FLAG_FTUE_MAIN_MENU_SHOW_FINISH");
        profile->requestSave();
    }
    const MapArt* mapArt = art();
    if (mapArt != nullptr) {
        addLayout("Maps/" + mapArt->mapLayout, "Maps/" + mapArt->mapLayout);
    } else {
        qz::tools::log("[CampaignMap::setup] no map for the campaign '%s'", campaign.c_str());
    }
    // The high order draws the top bar, and below it the marker, over siblings with lower values
    // such as the map picture.
    if (cocos2d::Node* top = getControl("top")) top->setLocalZOrder(100);
    if (cocos2d::Node* marker = getControl("center/GodMap")) marker->setLocalZOrder(100);
    if (cocos2d::Node* map = getControl("center/Map")) {
        map->setPosition(cocos2d::Vec2(0, 0));
        map->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    }
    if (mapArt != nullptr) {
        const std::string picture = "GameResources/GUI/zMaps/" + mapArt->mapImage + ".png";
        // The texture cache hands the same texture to those who ask for this picture, so setting
        // the sharp filter here also reaches the sprite that shows the map.
        if (auto* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(picture)) {
            texture->setAliasTexParameters();
        }
    }
    bool failed = false;
    const std::string text = fs::readFileFromStorage("Story/" + campaign + "/campaign.meta", failed);
    std::unique_ptr<JSONNode> meta(failed ? nullptr : JSONNode::parse(text));
    const JSONNode* description = meta != nullptr ? meta->get("campaign") : nullptr;
    const JSONNode* levels = description != nullptr ? description->get("levels") : nullptr;
    stageCount = levels != nullptr && levels->isArray() ? int(levels->as_array().size()) : 0;
    if (stageCount == 0) qz::tools::log("[CampaignMap::setup] the campaign '%s' has no levels", campaign.c_str());
    const int32_t progress = profile ? profile->getCampaignProgress(campaign) : -1;
    for (int stage = 0; stage < stageCount; ++stage) {
        cocos2d::Node* button = getControl("center/Map/" + stageName(stage));
        if (button == nullptr) continue;
        // With progress 2, stages 0 to 3 can be touched, 0 to 2 carry a tick, and the rest are
        // hidden.
        if (stage <= progress + 1) {
            addTouchCallback(
                dynamic_cast<cocos2d::ui::Widget*>(button), [this, stage] { onStageTapped(stage); },
                audio::getButtonSound());
            if (stage <= progress) markWonStage(button);
        } else {
            button->setVisible(false);
        }
    }
    addCocosNode(getControl("top"), "TopBars/TopBarPlay" + std::to_string(KRVASpectRatio().calculateRatio()),
                 "TopBarPlay");
    addTouchCallbackByName(
        "top/Node/ButtonBack", [this] { close(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "top/Node/Level",
        [] {
            if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
        },
        audio::getButtonSound());
    levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
    qz::tools::GlobalNotifier::getInstance().addListener(this, store_events::CURRENCY_BALANCE_CHANGED);
    refreshCurrencyLabels();
    // Needs the stage count and the final position of the map, both set above; placing the marker
    // below needs the finished route.
    buildRoute();
    currentStageName.clear();
    walkQueue.clear();
    walking = false;
    // Selects the first stage not won: progress 2 of 10 stages gives 3. When all are won, progress
    // 9 gives 10, which is out of range, so the last stage, 9, is taken. Without stages the result
    // is -1, which matches no route point.
    selectedStage = unsigned(progress + 1) < unsigned(stageCount) ? progress + 1 : stageCount - 1;
    placeMarkerAtStage(selectedStage);
    scheduleUpdate();
    if (cocos2d::Node* marker = getControl("center/GodMap")) runTimeline(marker, "GodMap");
    for (int frame = 1; frame <= 4; ++frame) {
        const std::string picture = "GameResources/GUI/zMaps/GodMap0" + std::to_string(frame) + ".png";
        if (auto* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(picture)) {
            texture->setAliasTexParameters();
        }
    }
    // Leaves opening the tutorial's first level to the first update, so that it does not happen
    // inside setup.
    firstUpdate = true;
}

// Can be called again on the same button: an existing tick is found by name and kept. If the
// picture does not load, the stage just goes without one.
void CampaignMap::markWonStage(cocos2d::Node* button)
{
    // A won stage carries a tick on its upper right rim, above its number.
    if (button->getChildByName(kWonMarkName) != nullptr) return;
    cocos2d::Sprite* tick = cocos2d::Sprite::create(kWonMarkPicture);
    if (tick == nullptr) return;
    if (tick->getTexture() != nullptr) tick->getTexture()->setAliasTexParameters();
    const cocos2d::Size size = button->getContentSize();
    tick->setName(kWonMarkName);
    tick->setScale(1.0f);
    // On a button of 100 by 100 the tick's centre lands at (85, 85).
    tick->setPosition(cocos2d::Vec2(size.width * 0.85f, size.height * 0.85f));
    button->addChild(tick, 10);
}

// Each stage is followed by the points walked after it. If stage 0 has two path points, the orders
// are 0 for stage 0, 1 and 2 for the points (stage -1), and 3 for stage 1.
void CampaignMap::buildRoute()
{
    std::map<int, std::vector<cocos2d::Vec2>> paths;
    const std::string pathFile = "Story/" + campaign + "/path.json";
    // A campaign without a path file is normal, and its stages are joined directly. Only a file
    // that exists but cannot be read is logged.
    if (fs::existsInStorage(pathFile)) {
        bool failed = false;
        const std::string text = fs::readFileFromStorage(pathFile, failed);
        if (failed) {
            qz::tools::log("[CampaignMap::buildRoute] %s cannot be read", pathFile.c_str());
        } else {
            paths = readPath(text);
        }
    }
    route.clear();
    cocos2d::Node* center = getControl("center");
    for (int stage = 0; stage < stageCount; ++stage) {
        cocos2d::Node* button = getControl("center/Map/" + stageName(stage));
        cocos2d::Vec2 position;
        if (button != nullptr && button->getParent() != nullptr && center != nullptr) {
            // The button's position is relative to its parent, while the marker is a child of
            // center. Going through world space brings both into the same coordinates; path points
            // are taken to be in them already.
            position = center->convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition()));
        }
        // Added even when the button is missing, then at (0, 0), so every stage has a route point.
        // Taking the size before the insertion makes order equal to the index.
        route.push_back({int(route.size()), stage, position});
        auto found = paths.find(stage);
        if (found == paths.end()) continue;
        for (const cocos2d::Vec2& point : found->second) route.push_back({int(route.size()), -1, point});
    }
}

// Sets the marker down without walking. A stage that is not in the route leaves position and names
// unchanged.
void CampaignMap::placeMarkerAtStage(int stage)
{
    for (const MapRoutePoint& point : route) {
        if (point.stage != stage) continue;
        routeIndex = point.order;
        currentStageName = stageName(stage);
        // The marker stands kMarkerLift above the route point; update takes the lift off before it
        // measures distances and adds it again afterwards.
        markerPosition = point.position + cocos2d::Vec2(0, kMarkerLift);
        moveMarker();
        return;
    }
}

void CampaignMap::moveMarker()
{
    if (cocos2d::Node* marker = getControl("center/GodMap")) marker->setPosition(markerPosition);
}

// The first tap on another stage selects it and starts the walk; a tap on the selected one opens
// its level, even while the marker is still on its way. update makes that second call itself on
// arrival, so one tap is enough.
void CampaignMap::onStageTapped(int stage)
{
    if (stage == selectedStage) {
        // Both statics must be written before the screen opens, since the detail reads them in its
        // setup.
        CampaignLevelDetail::campaignName = campaign;
        CampaignLevelDetail::levelIndex = stage;
        if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "CampaignLevelDetail");
        return;
    }
    selectedStage = stage;
    walkToStage(stage);
}

// Leaves out the start and includes the goal: from 2 to 5 gives 3, 4, 5 and from 5 to 2 gives 4,
// 3, 2. Equal ends give an empty queue. The limits keep the indices inside the route.
void CampaignMap::buildWalkPath(int from, int to)
{
    walkQueue.clear();
    const int last = int(route.size()) - 1;
    if (to > from) {
        for (int index = from + 1; index <= std::min(to, last); ++index) walkQueue.push_back(route[index]);
    } else if (to < from) {
        for (int index = std::min(from - 1, last); index >= std::max(to, 0); --index) walkQueue.push_back(route[index]);
    }
}

// Can be called in the middle of a walk and then redirects it. Returns the order of the goal
// point, or the current one if the stage has no route point.
int CampaignMap::walkToStage(int stage)
{
    int target = -1;
    for (const MapRoutePoint& point : route) {
        if (point.stage == stage) {
            target = point.order;
            break;
        }
    }
    if (target < 0) {
        qz::tools::log("[CampaignMap::walkToStage] no route point for stage %d", stage);
        return routeIndex;
    }
    buildWalkPath(routeIndex, target);
    if (!walkQueue.empty()) {
        // During a walk routeIndex is the point being approached, not one already reached, and the
        // new queue begins beyond it. If the walk keeps its direction, that point is put back in
        // front, or the marker would cut the corner. Heading for 2 with a new goal of 5 gives 2,
        // 3, 4, 5; with goal 0 the marker turns round and goes straight to 1.
        const bool sameSide = (target < routeIndex && targetRouteIndex < routeIndex) ||
                              (target > routeIndex && targetRouteIndex > routeIndex);
        if (walking && sameSide && routeIndex >= 0 && routeIndex < int(route.size())) {
            walkQueue.insert(walkQueue.begin(), route[routeIndex]);
        }
        walking = true;
        // The first point becomes the current leg and leaves the queue, which holds only what
        // comes after it.
        walkTarget = walkQueue.front().position;
        routeIndex = walkQueue.front().order;
        walkQueue.erase(walkQueue.begin());
    } else if (walking && routeIndex >= 0 && routeIndex < int(route.size())) {
        // The new goal is the point already being approached. The queue was emptied above, so the
        // walk ends there.
        walkTarget = route[routeIndex].position;
    }
    // Written last, because the direction test above still needs the previous goal.
    targetRouteIndex = target;
    return target;
}

void CampaignMap::update(float dt)
{
    if (firstUpdate) {
        firstUpdate = false;
        // Stage 0 is already the selected one, so this call opens the level instead of starting a
        // walk.
        if (campaign == kCampaignMapTutorial && selectedStage == 0) onStageTapped(0);
    }
    if (!walking) return;
    cocos2d::Vec2 position = markerPosition - cocos2d::Vec2(0, kMarkerLift);
    const cocos2d::Vec2 d = walkTarget - position;
    const float step = kMarkerSpeed * dt;
    // Squares are compared to save a root. With 10 left and a step of 4 the marker moves 4, 4 and
    // then the last 2, so it cannot overshoot. A distance of zero takes the other branch and is
    // never normalized.
    if (d.lengthSquared() > step * step) {
        position += d.getNormalized() * step;
    } else {
        position += d;
        if (!walkQueue.empty()) {
            // The next leg begins with the following frame; what was left of this step is dropped.
            walkTarget = walkQueue.front().position;
            routeIndex = walkQueue.front().order;
            walkQueue.erase(walkQueue.begin());
        } else {
            walking = false;
            routeIndex = targetRouteIndex;
            BaseScene* scene = BaseScene::getCurrent();
            // Opens the level only while the map is the top popup. If a detail was opened by a tap
            // during the walk, or another popup lies above, arrival opens nothing.
            if (scene != nullptr && scene->getPopupStack().getTop() == this) onStageTapped(selectedStage);
        }
    }
    markerPosition = position + cocos2d::Vec2(0, kMarkerLift);
    moveMarker();
}

void CampaignMap::defaultFocus()
{
    FocusMenu* menu = FocusManager::getInstance()->findMenu(focusId);
    if (menu == nullptr) return;
    // Focus starts on the stage where placeMarkerAtStage put the marker.
    menu->selectButtonByName(currentStageName.c_str());
    const MapArt* mapArt = art();
    // Null is passed on for maps without a table, so no rules of this class apply there.
    menu->setNavigationOverrides(mapArt != nullptr ? navigationRules(mapArt->mapImage) : nullptr);
}

// Lets the marker follow the focus: "Stage07" leads to stage index 6. Names without the prefix or
// without a number are ignored, since atoi gives 0 for text that is not a number.
void CampaignMap::onFocusChanged(cocos2d::Node* focused)
{
    if (focused == nullptr) return;
    const std::string& name = focused->getName();
    if (name.rfind("Stage", 0) != 0 || name.size() <= 5) return;
    const int number = std::atoi(name.c_str() + 5);
    if (number > 0) walkToStage(number - 1);
}

// Closes on release of the key and reports it as handled, like the level detail does.
bool CampaignMap::onKeyEvent(KeyEvent event)
{
    if (event.keyCode != 6 || event.down) return false;
    close();
    return true;
}

void CampaignMap::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (name == store_events::CURRENCY_BALANCE_CHANGED) refreshCurrencyLabels();
}
