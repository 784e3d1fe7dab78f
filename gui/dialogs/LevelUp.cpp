#include "gui/dialogs/LevelUp.h"

#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"

using namespace cocos2d;

namespace {

const std::string kLayout = "LevelUpScreen";
const char* const kTune = "m_end_victory.ogg";
// Served before the scene-graph listeners, so no control below sees the touch.
constexpr int kTouchPriority = -2;

BaseScene* runningScene()
{
    return dynamic_cast<BaseScene*>(BasePopup::getRunningScene());
}

bool overGameplay()
{
    BaseScene* scene = runningScene();
    return scene != nullptr && scene->layoutName() == "Gameplay";
}

} // namespace

LevelUp* LevelUp::create()
{
    return BasePopup::createPopup<LevelUp>();
}

void LevelUp::showOnRunningScene()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (LevelUp* popup = create()) scene->getPopupStack().push(popup);
}

LevelUp::~LevelUp()
{
    if (touchListener != nullptr) getEventDispatcher()->removeEventListener(touchListener);
}

const std::string& LevelUp::layoutName()
{
    return kLayout;
}

void LevelUp::setup()
{
    dimOpacity = 0.75f;
    int32_t level = 0;
    if (std::shared_ptr<Profile> profile = ProfileManager::currentProfile()) level = profile->getLevel();
    setText(getControl("center/LevelUp/Anchor/LabelLevelValue"), std::to_string(static_cast<int64_t>(level) + 1));

    touchListener = EventListenerTouchOneByOne::create();
    // It takes the touches only while it is the top popup: a popup opened over it keeps its own.
    touchListener->onTouchBegan = [this](Touch*, Event*) {
        BaseScene* scene = runningScene();
        return scene != nullptr && scene->getPopupStack().getTop() == this;
    };
    touchListener->onTouchEnded = [this](Touch*, Event*) { close(); };
    touchListener->onTouchCancelled = [this](Touch*, Event*) { close(); };
    touchListener->setSwallowTouches(true);
    getEventDispatcher()->addEventListenerWithFixedPriority(touchListener, kTouchPriority);

    // When another popup covers this one by then, close() leaves it open: a touch closes it
    // once it is on top again.
    runAction(Sequence::create(DelayTime::create(DURATION), CallFunc::create([this] { close(); }), nullptr));
    runTimeline(getControl("center/LevelUp"), "AniLevelUp");
    if (overGameplay()) {
        audio::fadeOutMusic(1.0f);
        musicStopped = true;
    }
    audio::playJingle(kTune);
    dumpControls();
}

void LevelUp::onExit()
{
    BasePopup::onExit();
    audio::stopJingle();
    if (musicStopped) {
        musicStopped = false;
        audio::restartMusic();
    }
}
