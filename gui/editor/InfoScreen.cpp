#include "gui/editor/InfoScreen.h"

#include "foundation/ConfigManager.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/LoadWorld.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/Reward.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "story/StoryManager.h"
#include "store/Store.h"
#include "world/GameBoard.h"

using namespace cocos2d;

namespace {

const char* const kReloadButton = "center/MainPanel/ButtonReload";
const char* const kFirstRunFlag = "FLAG_FTUE_MAIN_MENU_WORLD_DONE";
const char* const kTagSheet = "GameResources/GUI/WorldTags/WorldTags.json";

GameBoard* currentBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

BaseScene* runningScene()
{
    return BaseScene::getCurrent();
}

// The one capture command of the screen, kept for the whole run and set up again for each use.
CustomCommand& captureCommand()
{
    static CustomCommand command;
    return command;
}

// Leading and trailing spaces (only ' ') removed.
std::string trimSpaces(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

const std::string InfoScreen::LAYOUT_NAME = "InfoScreenLocal";

InfoScreen::Services& InfoScreen::services()
{
    static Services instance;
    return instance;
}

InfoScreen* InfoScreen::create()
{
    return createPopup<InfoScreen>();
}

InfoScreen::InfoScreen() : alive(std::make_shared<bool>(true)) {}

InfoScreen::~InfoScreen()
{
    notifier().removeListenerFromAllEvents(this);
    delete previewImage;
    previewImage = nullptr;
}

const std::string& InfoScreen::layoutName()
{
    return LAYOUT_NAME;
}

void InfoScreen::setup()
{
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    schedulePreviewCapture();

    bindLockableButton("InfoScreen_New", "center/MainPanel/ButtonNew", [this] { confirmStartOver(); });
    bindLockableButton("InfoScreen_Share", "center/MainPanel/ButtonShare", [this] { onShare(); });
    bindLockableButton("InfoScreen_Reload", kReloadButton, [this] { onReload(); });
    bindLockableButton("InfoScreen_Save", "center/MainPanel/ButtonSave", [this] { onSave(); });
    bindLockableButton("InfoScreen_MyWorlds", "center/MainPanel/ButtonMyWorld", [this] { onMyWorlds(); });

    GameBoard* board = currentBoard();
    setUpField(TITLE_FIELD, board != nullptr ? board->worldTitle : std::string(), TITLE_LENGTH,
               [this] { editTitle(); });
    setUpField(DESCRIPTION_FIELD, board != nullptr ? board->worldDescription : std::string(), DESCRIPTION_LENGTH,
               [this] { editDescription(); });

    if (Node* cloned = getControl("center/MainPanel/TagCloned")) {
        cloned->setVisible(board != nullptr && board->loaded && board->getWorldModel().hasRemake);
    }
    showWorldTagIcons(this);
}

void InfoScreen::setUpField(const char* path, const std::string& text, int maxLength, std::function<void()> edit)
{
    auto* field = getControl<ui::TextField>(path);
    if (field == nullptr) return;
    if (!text.empty()) {
        field->setString(text);
    } else {
        // The placeholder's key is the field's path with dots.
        std::string key = path;
        for (char& c : key) {
            if (c == '/') c = '.';
        }
        field->setPlaceHolder(Localization::getInstance().get(LAYOUT_NAME + "/" + key));
        field->setPlaceHolderColor(Color3B(238, 238, 238));
    }
    addTouchCallback(static_cast<ui::Widget*>(field), std::move(edit), nullptr);
    field->setMaxLength(maxLength);
    field->setMaxLengthEnabled(true);
    field->addEventListener([this](Ref* sender, ui::TextField::EventType type) { onTextFieldEvent(sender, type); });
}

void InfoScreen::onExit()
{
    BasePopup::onExit();
    // Unbinds the capture: a frame drawn after this screen has gone leaves it alone.
    alive.reset();
    captureCommand().func = nullptr;
}

void InfoScreen::bindLockableButton(const std::string& lockName, const std::string& path, std::function<void()> action)
{
    auto* button = getControl<ui::Widget>(path);
    if (button == nullptr) return;
    const GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || mode->isUnlocked(lockName)) {
        addTouchCallback(button, std::move(action), audio::getButtonSound());
        return;
    }
    button->setEnabled(false);
    if (Node* off = button->getChildByName("SwitchOFF")) off->setVisible(true);
    if (Node* label = button->getChildByName("Label")) label->setColor(Color3B(116, 116, 116));
}

// ---- preview -------------------------------------------------------------------------------

void InfoScreen::schedulePreviewCapture()
{
    const std::weak_ptr<bool> token = alive;
    scheduleWorldPreview(captureCommand(), [token, this](GameRender* render) {
        if (token.expired()) return;
        capturePreview(render, this);
    });
}

void InfoScreen::capturePreview(GameRender* render, InfoScreen* screen)
{
    if (screen == nullptr) return;
    delete screen->previewImage;
    screen->previewImage = captureWorldPreview(render, true);
    showWorldPreview(screen, screen->previewImage);
}

void scheduleWorldPreview(CustomCommand& command, std::function<void(GameRender*)> capture)
{
    BaseScene* scene = runningScene();
    auto* render = scene != nullptr ? dynamic_cast<GameRender*>(scene->getControl("bottom_left/Render")) : nullptr;
    if (render == nullptr) return;
    command.init(0.0f);
    command.func = [render, capture = std::move(capture)] { capture(render); };
    Director::getInstance()->getRenderer()->addCommand(&command);
}

Image* captureWorldPreview(GameRender* render, bool centred)
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (render == nullptr || camera == nullptr || view == nullptr) return nullptr;
    float scale = 1.0f;
    if (const qz::tools::JSONNode* node = ConfigManager::get("rendering/rendering-viewport-scale")) {
        scale = static_cast<float>(node->as_double());
    }
    const float h = camera->getViewport().height * scale;
    const float w = h / 0.6666667f;
    float x = 0.0f;
    float y = 0.0f;
    if (centred) {
        const Size target = view->getFrameSize();
        x = (static_cast<float>(static_cast<uint32_t>(target.width)) - w) * 0.5f;
        y = (static_cast<float>(static_cast<uint32_t>(target.height)) - h) * 0.5f;
    }
    return render->captureImage(x, y, w, h, Size(InfoScreen::PREVIEW_WIDTH, InfoScreen::PREVIEW_HEIGHT));
}

void showWorldPreview(BasePopup* popup, Image* image)
{
    if (popup == nullptr || image == nullptr) return;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return;
    }
    const Rect area(0, 0, InfoScreen::PREVIEW_WIDTH, InfoScreen::PREVIEW_HEIGHT);
    Sprite* sprite = Sprite::createWithTexture(texture, area);
    texture->release();
    if (sprite == nullptr) return;
    if (Node* holder = popup->getControl("center/MainPanel/ContainerWorld/PreviewWorld")) holder->addChild(sprite);
    sprite->getTexture()->setAliasTexParameters();
}

// ---- New and Reload --------------------------------------------------------------------------

void InfoScreen::confirmStartOver()
{
    GenericPopup2* question = GenericPopup2::create();
    BaseScene* scene = runningScene();
    if (question == nullptr || scene == nullptr) return;
    question->setTitle(Localization::getInstance().get("Generic/Start over?"));
    question->setInfo(Localization::getInstance().get("Generic/Are you sure?"));
    question->setIcon("zGuiAtlas/IconBigReload.png");
    const std::weak_ptr<bool> token = alive;
    question->setOkCallback([token, this] {
        if (!token.expired()) startOver();
    });
    scene->getPopupStack().push(question);
}

void InfoScreen::startOver()
{
    if (GameBoard* board = currentBoard()) {
        board->reset(board->getWidth(), board->getHeight());
        board->loaded = false;
        board->getWorldModel().reset();
        board->worldTitle.clear();
        board->worldDescription.clear();
    }
    StoryManager& story = StoryManager::getInstance();
    story.setCurrentCampaign(nullptr);
    story.clearWaitingSteps();
    // The question is still on top while its answer runs: this screen closes once it is gone.
    if (BaseScene* scene = runningScene(); scene != nullptr && scene->getPopupStack().getTop() != this) {
        scheduleOnce([this](float) { close(); }, 0.0f, "startOverClose");
    } else {
        close();
    }
}

void InfoScreen::onReload()
{
    if (auto* reload = getControl<ui::Widget>(kReloadButton)) reload->setEnabled(false);
    if (const std::shared_ptr<Profile> profile = ProfileManager::currentProfile()) profile->restoreScore();
    GameBoard* board = currentBoard();
    if (board == nullptr || !board->loaded) {
        confirmStartOver();
        return;
    }
    const WorldModel& world = board->getWorldModel();
    if (world.isPlayOnly() && (world.hasTag("jobs") || world.hasTag("laser"))) {
        // Without a campaign there is no level to restart: the screen only closes.
        if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) campaign->restartLevel(false);
        close();
        return;
    }
    const WorldModel copy = world;
    if (GameMode* mode = GameMode::getCurrent()) mode->load(copy);
    close();
}

// ---- Save, Share, My worlds ----------------------------------------------------------------

void InfoScreen::checkElementsThen(std::function<void()> action)
{
    checkMissingElementsThen(std::move(action));
}

void checkMissingElementsThen(std::function<void()> action)
{
    MissingElementsRequest request;
    if (GameBoard* board = currentBoard()) {
        for (const StringHash& element : board->getLockedElements()) {
            if (Store::getInstance()->getItem(element.text()) != nullptr) {
                request.elements[element.text()] = element.text();
            }
        }
    }
    BaseScene* scene = runningScene();
    if (request.elements.empty() || scene == nullptr) {
        action();
        return;
    }
    request.continuation = std::move(action);
    screens::open(*scene, "MissingElementScreen", qz::tools::Any(request));
}

void InfoScreen::onSave()
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    const bool firstRunDone = profile != nullptr && profile->getFlags().getBool(kFirstRunFlag, false);
    const std::weak_ptr<bool> token = alive;
    if (!firstRunDone) {
        save();
        return;
    }
    checkElementsThen([token, this] {
        if (!token.expired()) save();
    });
}

void InfoScreen::onShare()
{
    const std::weak_ptr<bool> token = alive;
    checkElementsThen([token, this] {
        if (!token.expired()) share();
    });
}

std::string InfoScreen::fieldText(const char* path)
{
    auto* field = getControl<ui::TextField>(path);
    return field != nullptr ? field->getString() : std::string();
}

void InfoScreen::save()
{
    const std::string title = trimSpaces(fieldText(TITLE_FIELD));
    const std::string description = fieldText(DESCRIPTION_FIELD);
    const Services& flow = services();
    if (title.empty()) {
        if (flow.askWorldName) {
            flow.askWorldName(description, false);
        } else if (BaseScene* scene = runningScene()) {
            screens::open(*scene, "WorldNameScreen");
        }
        return;
    }
    if (flow.saveWorld) {
        flow.saveWorld(title, description);
        return;
    }
    // Without the saving flow the mode writes the world itself under its title.
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = currentBoard();
    if (mode == nullptr || board == nullptr) return;
    board->worldTitle = title;
    board->worldDescription = description;
    WorldModel& world = board->getWorldModel();
    world.setTitle(title);
    world.setDescription(description);
    if (world.getMapFile().empty()) {
        world.setMapFile(qz::tools::strings::safeFileStem(title) + ".map");
    }
    mode->save(GameMode::WORLDS_FOLDER, false);
    board->loaded = true;
}

void InfoScreen::share()
{
    const std::string title = trimSpaces(fieldText(TITLE_FIELD));
    const std::string description = fieldText(DESCRIPTION_FIELD);
    const Services& flow = services();
    if (title.empty() && flow.askWorldName) {
        flow.askWorldName(description, true);
    } else if (!title.empty() && flow.shareWorld) {
        flow.shareWorld(title, description);
    } else if (BaseScene* scene = runningScene()) {
        qz::tools::log("[InfoScreen::share] sharing is not part of the game yet");
        screens::open(*scene, title.empty() ? "WorldNameScreen" : "ShareWorldScreen");
    }
}

void InfoScreen::onMyWorlds()
{
    BaseScene* scene = runningScene();
    if (scene == nullptr) return;
    if (LoadWorld* list = LoadWorld::create(1)) scene->getPopupStack().push(list);
}

// ---- text fields -----------------------------------------------------------------------------

void InfoScreen::editTitle()
{
    if (auto* field = getControl<ui::TextField>(TITLE_FIELD)) field->attachWithIME();
}

void InfoScreen::editDescription()
{
    if (auto* field = getControl<ui::TextField>(DESCRIPTION_FIELD)) field->attachWithIME();
}

void InfoScreen::onTextFieldEvent(Ref* sender, ui::TextField::EventType type)
{
    if (type == ui::TextField::EventType::ATTACH_WITH_IME) {
        setEditingTextField(dynamic_cast<ui::Widget*>(sender));
    } else if (type == ui::TextField::EventType::DETACH_WITH_IME) {
        setEditingTextField(nullptr);
    }
}

// ---- tags ----------------------------------------------------------------------------------

void showWorldTagIcons(BasePopup* popup)
{
    if (popup == nullptr) return;
    std::vector<Node*> slots;
    for (int i = 0; i < 3; ++i) {
        Node* slot = popup->getControl("center/MainPanel/IconTag" + std::to_string(i));
        if (slot != nullptr) slot->removeAllChildren();
        slots.push_back(slot);
    }
    GameBoard* board = currentBoard();
    if (board == nullptr) return;
    size_t shown = 0;
    for (const std::string& tag : board->getWorldModel().getTags()) {
        if (shown >= slots.size()) break;
        const std::string icon = WorldTag::getIconPath(WorldTag::fromName(tag));
        if (icon.empty()) continue;
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        if (frames->getSpriteFrameByName(icon) == nullptr) frames->addSpriteFramesWithFile(kTagSheet);
        Sprite* sprite = Sprite::createWithSpriteFrameName(icon);
        if (sprite != nullptr && slots[shown] != nullptr) slots[shown]->addChild(sprite);
        ++shown;
    }
}
