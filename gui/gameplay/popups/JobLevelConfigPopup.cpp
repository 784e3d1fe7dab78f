/*
 * Edits the settings of a level with workers: how many must survive, how many spawn, how fast, and
 * which jobs are allowed. init stores the current game mode, then setup binds the buttons, fills
 * the three steppers from the board and gives every job its look. Stepper changes are written
 * straight to the entities, which are looked up again each time. A job is on sale, allowed or
 * locked; each look also binds the tap that leads to the next one. Job changes need the editor
 * mode; in other modes the job buttons are disabled.
 */
#include "gui/gameplay/popups/JobLevelConfigPopup.h"

#include <vector>

#include "components/campaign/WorkerLevelValues.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/ElementScreen.h"
#include "modes/GameModeCreate.h"
#include "progress/Profile.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "world/GameBoard.h"
#include "ui/UIText.h"

namespace {

const std::string kLayout = "LevelSettings";
const std::string kJobsPanel = "center/MainPanel/HumanJobsPanel/";
const StringHash kStart("LemmingStart");
const StringHash kManager("LemmingManager");
const StringHash kSpawner("EntitySpawner");
const StringHash kCounter("Counter");
const StringHash kConditions("LemmingLevelConditions");

constexpr int32_t kMinCount = 1;
constexpr int32_t kMaxCount = 100;
constexpr float kMinSeconds = 1.0f;
constexpr float kMaxSeconds = 5.0f;

// Null when the mode, its board or the board's entity manager is missing, so callers need just one
// test.
EntityManager* entitiesOf(GameMode* mode)
{
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    return board != nullptr ? board->getEntityManager() : nullptr;
}

// The starts of the board that have a spawner offering its values, in board order. Looked up
// anew at each use: the popup keeps no pointer into the world.
std::vector<Entity*> startsWithSpawner(GameMode* mode)
{
    std::vector<Entity*> starts;
    EntityManager* entities = entitiesOf(mode);
    if (entities == nullptr) return starts;
    for (Entity* start : entities->getEntitiesByType(kStart)) {
        if (dynamic_cast<SpawnerValues*>(start->getComponent(kSpawner)) != nullptr) starts.push_back(start);
    }
    return starts;
}

// The level's conditions, on the first "LemmingManager"; null when there is none or it does not
// offer its values. A manager made a moment ago counts, though it joins the board only at the
// next entity update.
ArriveTargetValues* levelConditions(GameMode* mode)
{
    EntityManager* entities = entitiesOf(mode);
    if (entities == nullptr) return nullptr;
    const std::vector<Entity*> managers = entities->getEntitiesByTypes({kManager}, true);
    // Only the first manager is consulted; if it lacks the values the result is null, even when a
    // later one has them.
    return managers.empty() ? nullptr : dynamic_cast<ArriveTargetValues*>(managers.front()->getComponent(kConditions));
}

// As levelConditions, with the manager made at cell (0, 0) when the board has none.
ArriveTargetValues* findOrMakeLevelConditions(GameMode* mode)
{
    EntityManager* entities = entitiesOf(mode);
    if (entities == nullptr) return nullptr;
    // Made only when the board has none, so opening the popup again adds no second manager. The
    // lookup that follows can still give null, when the manager does not offer the values.
    if (entities->getEntitiesByTypes({kManager}, true).empty()) entities->findOrCreateEntityOfType(kManager);
    return levelConditions(mode);
}

// Null when the start has no spawner offering its values. Callers here pass only starts from
// startsWithSpawner, which has already checked this, and so use the result untested.
SpawnerValues* spawnerOf(Entity* start)
{
    return dynamic_cast<SpawnerValues*>(start->getComponent(kSpawner));
}

void showChild(cocos2d::Node* parent, const char* name, bool visible)
{
    if (cocos2d::Node* child = parent != nullptr ? parent->getChildByName(name) : nullptr) child->setVisible(visible);
}

bool isWebAddress(const std::string& address)
{
    return qz::tools::strings::toLower(address.substr(0, 8)) == "https://";
}

} // namespace

// Pairs a panel of the layout with the element it stands for. The first name is appended to
// kJobsPanel to find the node; the second is the key used with the profile, the store and the
// editor, so the two must stay matched.
const JobLevelConfigPopup::Job JobLevelConfigPopup::JOBS[8] = {
    {"ContainerWalker", "WalkPowder"},   {"ContainerPolice", "StopPowder"},   {"ContainerDemo", "ExplodePowder"},
    {"ContainerDown", "DigBelowPowder"}, {"ContainerMiner", "DigSidePowder"}, {"ContainerChute", "FloatPowder"},
    {"ContainerClimb", "ClimbPowder"},   {"ContainerBuilder", "BuildPowder"}};

// A path into the configuration, not the address itself.
const char* const JobLevelConfigPopup::RULES_ADDRESS = "game/gameplay/jobs-rules-url";

JobLevelConfigPopup* JobLevelConfigPopup::create()
{
    return BasePopup::createPopup<JobLevelConfigPopup>();
}

bool JobLevelConfigPopup::init()
{
    // Read first: the layout's set-up asks the mode.
    gameMode = GameMode::getCurrent();
    if (gameMode == nullptr) {
        qz::tools::log("[JobLevelConfigPopup] no game mode: the level settings stay closed");
        return false;
    }
    return BasePopup::init();
}

const std::string& JobLevelConfigPopup::layoutName()
{
    return kLayout;
}

// Null when the mode is not the editor; callers test for it before changing any lock.
GameModeCreate* JobLevelConfigPopup::editor() const
{
    return dynamic_cast<GameModeCreate*>(gameMode);
}

void JobLevelConfigPopup::setup()
{
    addTouchCallbackByName(
        "center/MainPanel/ButtonRules", [this] { openRules(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, nullptr);
    setupValues();
    setupJobs();
}

void JobLevelConfigPopup::openRules()
{
    // A missing entry reads as an empty string, which the check below turns away.
    const std::string address = qz::tools::json::getStringOrDefault(ConfigManager::get(RULES_ADDRESS), "");
    if (!isWebAddress(address)) {
        qz::tools::log("[JobLevelConfigPopup] no https address is set in '%s'", RULES_ADDRESS);
        return;
    }
    qz::tools::system::openURL(address);
}

void JobLevelConfigPopup::setupValues()
{
    cocos2d::Node* spawnNode = getControl("center/MainPanel/ValuesConfig/Spawn");
    cocos2d::Node* surviveNode = getControl("center/MainPanel/ValuesConfig/Survive");
    cocos2d::Node* timeNode = getControl("center/MainPanel/ValuesConfig/Time");

    // Opening the popup can therefore add a manager to the board, before any value is changed.
    ArriveTargetValues* conditions = findOrMakeLevelConditions(gameMode);
    if (conditions != nullptr) {
        surviveStepper.init(surviveNode, conditions->getArriveTargetCount(), kMinCount, kMaxCount, 1);
        // Captures the mode rather than the conditions pointer, which could outlive its entity. It
        // uses the lookup that makes nothing, so if the manager has gone the change is dropped.
        surviveStepper.onChange = [mode = gameMode](int32_t count) {
            if (ArriveTargetValues* target = levelConditions(mode)) target->setArriveTargetCount(count);
        };
    } else {
        qz::tools::log("[JobLevelConfigPopup] the level has no worker conditions: the survivor count is not set");
        surviveStepper.disable(surviveNode);
    }

    const std::vector<Entity*> starts = startsWithSpawner(gameMode);
    if (starts.empty()) {
        qz::tools::log("[JobLevelConfigPopup] the level has no worker start with a spawner: spawns are not set");
        // Both steppers take their values from a start's spawner, so without one neither has
        // anything to show or set.
        spawnStepper.disable(spawnNode);
        timeStepper.disable(timeNode);
        return;
    }
    // The first start supplies the values shown, but a change goes to all of them. With starts set
    // to 10 and 20 the stepper shows 10, and both keep their own count until the player changes
    // it; choosing 11 then sets both to 11.
    const SpawnerValues* first = spawnerOf(starts.front());
    spawnStepper.init(spawnNode, first->getToSpawnCount(), kMinCount, kMaxCount, 1);
    spawnStepper.onChange = [mode = gameMode](int32_t count) {
        for (Entity* start : startsWithSpawner(mode)) {
            spawnerOf(start)->setToSpawnCount(count);
            // A start may also carry a counter; it is given the same number so that the two agree.
            if (auto* counter = dynamic_cast<CounterValues*>(start->getComponent(kCounter))) counter->setCount(count);
        }
    };
    timeStepper.init(timeNode, first->getSpawnTime(), kMinSeconds, kMaxSeconds, 1.0f);
    timeStepper.onChange = [mode = gameMode](float seconds) {
        // Both ends of the range get the same value, so choosing 3 sets the range 3 to 3 and any
        // earlier spread is lost.
        for (Entity* start : startsWithSpawner(mode)) spawnerOf(start)->setSpawnTimeRange(seconds, seconds);
    };
}

cocos2d::Node* JobLevelConfigPopup::getJobContainer(const std::string& job) const
{
    auto found = jobContainers.find(StringHash(job));
    return found != jobContainers.end() ? found->second : nullptr;
}

void JobLevelConfigPopup::setupJobs()
{
    // The map is filled before any job is shown, because the showJob methods and bindJob find
    // their panels through it. A panel absent from the layout gets no entry, and its job is passed
    // over.
    for (const Job& job : JOBS) {
        if (cocos2d::Node* container = getControl(kJobsPanel + job.container))
            jobContainers[StringHash(job.element)] = container;
    }
    GameModeCreate* creator = editor();
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    for (const Job& job : JOBS) {
        cocos2d::Node* container = getJobContainer(job.element);
        if (container == nullptr) continue;
        if (creator == nullptr) {
            // Only the editor keeps a lock set for the world: elsewhere the jobs are shown, not set.
            showChild(container, "ContainerPrice", false);
            if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(container->getChildByName("Button"))) {
                showChild(button, "Icon", true);
                showChild(button, "IconDisabled", false);
                button->setEnabled(false);
                button->setBright(false);
            }
            continue;
        }
        // A job counts as owned when the profile has unlocked it or the store has no item for it.
        // Without a profile, a job the store sells is shown with its price.
        const bool owned = (profile != nullptr && profile->isElementUnlocked(StringHash(job.element))) ||
                           Store::getInstance()->getItem(job.element) == nullptr;
        if (!owned) {
            showJobPrice(job.element);
        } else if (creator->isWorldUnlocked(job.element)) {
            showJobEnabled(job.element);
        } else {
            showJobDisabled(job.element);
        }
    }
}

// Gives the job's button the tap that fits its present look; the showJob methods call it at each
// change of state. Does nothing when the panel or button is missing.
void JobLevelConfigPopup::bindJob(const std::string& job, std::function<void()> tap)
{
    cocos2d::Node* container = getJobContainer(job);
    auto* button =
        container != nullptr ? dynamic_cast<cocos2d::ui::Widget*>(container->getChildByName("Button")) : nullptr;
    if (button != nullptr) addTouchCallback(button, std::move(tap), audio::getButtonSound());
}

void JobLevelConfigPopup::showJobEnabled(const std::string& job)
{
    cocos2d::Node* container = getJobContainer(job);
    if (container == nullptr) return;
    cocos2d::Node* button = container->getChildByName("Button");
    showChild(button, "Icon", true);
    showChild(button, "IconDisabled", false);
    showChild(container, "ContainerPrice", false);
    // The tap shows the opposite look, which binds the opposite tap, so repeated taps alternate
    // between locking and unlocking the job in the world. The name is captured by value because
    // the parameter is only a reference.
    bindJob(job, [this, job] {
        showJobDisabled(job);
        if (GameModeCreate* creator = editor()) creator->lockInWorld(job);
    });
}

void JobLevelConfigPopup::showJobDisabled(const std::string& job)
{
    cocos2d::Node* container = getJobContainer(job);
    if (container == nullptr) return;
    cocos2d::Node* button = container->getChildByName("Button");
    showChild(button, "Icon", false);
    showChild(button, "IconDisabled", true);
    showChild(container, "ContainerPrice", false);
    bindJob(job, [this, job] {
        showJobEnabled(job);
        if (GameModeCreate* creator = editor()) creator->unlockElement(job);
    });
}

void JobLevelConfigPopup::showJobPrice(const std::string& job)
{
    cocos2d::Node* container = getJobContainer(job);
    if (container == nullptr) return;
    cocos2d::Node* button = container->getChildByName("Button");
    showChild(button, "Icon", false);
    showChild(button, "IconDisabled", true);
    cocos2d::Node* price = container->getChildByName("ContainerPrice");
    if (price != nullptr) price->setVisible(true);
    // Bound before the early returns below, so the tap leads to the purchase even when there is no
    // price panel to fill.
    bindJob(job, [this, job] { buyJob(job); });

    const StoreItem* item = Store::getInstance()->getItem(job);
    if (item == nullptr || price == nullptr) return;
    // A video offer has no amount to print, so the label is hidden along with the other two icons.
    if (item->getPriceCurrency() == PurchaseType::Video) {
        showChild(price, "Label", false);
        showChild(price, "IconMana", false);
        showChild(price, "IconKarma", false);
        showChild(price, "IconVideo", true);
        return;
    }
    if (auto* label = dynamic_cast<cocos2d::ui::Text*>(price->getChildByName("Label"))) {
        label->setVisible(true);
        label->setString(item->getPriceText());
    }
    // Video has been handled above, so any currency other than mana gets the karma icon.
    const bool mana = item->getPriceCurrency() == PurchaseType::Mana;
    showChild(price, "IconMana", mana);
    showChild(price, "IconKarma", !mana);
    showChild(price, "IconVideo", false);
}

// Asks for the purchase through the confirmation screen and acts only on its answer. If refused,
// the price look and its tap stay, so the player can try again; if bought, the job is shown as
// allowed and unlocked in the world at once.
void JobLevelConfigPopup::buyJob(const std::string& job)
{
    ElementOfferRequest request;
    request.element = job;
    request.onResult = [this, job](bool bought) {
        if (!bought) return;
        showJobEnabled(job);
        if (GameModeCreate* creator = editor()) creator->unlockElement(job);
    };
    // The request is complete before the screen opens, since it is handed over wrapped in an Any.
    // With no current scene, nothing opens and the job stays on sale.
    if (BaseScene* scene = BaseScene::getCurrent())
        screens::open(*scene, "ElementPurchaseConfirmation", qz::tools::Any(request));
}
