/*
 * Shows the player's stored worlds as a grid of tiles that open or delete them, beside a bar
 * leading to world creation and the online gallery. setup prepares the bar, then fillWorldList
 * reads the records, sorts them and gives each one with its tile to fillTile; a WORLD_DELETED
 * event builds the grid again. The tutorial flag in the profile decides which parts of the bar and
 * the tiles answer. A tile's callbacks carry their own copy of the record, so they outlive the
 * list it came from.
 */
#include "gui/editor/LoadWorld.h"

#include <algorithm>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/Localization.h"
#include "gui/AlertOk.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/CreateWorld.h"
#include "gui/online/WorldsGallery.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "story/StoryManager.h"
#include "world/WorldModel.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "renderer/TextureCache.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

const char* const kTile = "LoadScreen/ButtonWorld";
const char* const kEllipsis = "...";

bool endsWith(const std::string& text, const std::string& end)
{
    // The length test must come first: for a shorter text the subtraction would wrap round and
    // compare would throw. For "a.meta" the comparison starts at 6 - 5 = 1.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The names of ".meta" files among a folder's names.
std::vector<std::string> filterMetaFiles(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        if (endsWith(name, ".meta")) kept.push_back(name);
    }
    return kept;
}

std::string worldsFolder()
{
    const std::string configured = ConfigManager::getString("game/paths/worlds");
    return configured.empty() ? GameMode::WORLDS_FOLDER : configured;
}

void setTouchable(Node* node, bool touchable)
{
    // A missing node or one that is no widget fails the cast and is skipped, so callers can pass
    // the result of getControl unchecked.
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) widget->setTouchEnabled(touchable);
}

} // namespace

const std::string LoadWorld::LAYOUT_NAME = "LoadScreen";

LoadWorld* LoadWorld::create(int32_t closeOnBack)
{
    return createPopup<LoadWorld>(closeOnBack);
}

const std::string& LoadWorld::layoutName()
{
    return LAYOUT_NAME;
}

bool LoadWorld::tutorialDone() const
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    // With no current profile the tutorial counts as not done, which gives the restricted screen.
    return profile != nullptr && profile->getFlags().getBool(TUTORIAL_FLAG, false);
}

void LoadWorld::setup()
{
    dimOpacity = 0.75f;
    addTabsBar("ButtonWorld");
    const bool done = tutorialDone();
    addTouchCallbackByName(
        "top/Node/Tabs/ButtonCreate", [this] { onCreateTab(); }, audio::getButtonSound());
    refreshCurrencyLabels();
    Node* marked = getControl("top/ButtonMarked");
    if (marked != nullptr) marked->setVisible(false);
    if (done) {
        addTouchCallbackByName(
            "top/Node/ButtonBack", [this] { onBack(); }, audio::getCloseSound());
        addTouchCallbackByName(
            "top/OnlineGallery", [this] { onGallery(); }, audio::getButtonSound());
        bindLevelButton();
    } else {
        // The tutorial leads to a world: nothing else of the bar answers.
        setTouchable(getControl("top/Node/Tabs/ButtonCreate"), false);
        setTouchable(marked, false);
        setTouchable(getControl("top/Node/ButtonBack"), false);
        setTouchable(getControl("top/OnlineGallery"), false);
        setTouchable(getControl("top/Node/Shop"), false);
    }

    notifier().addListener(this, screen_events::CURRENCY_CHANGED);
    notifier().addListener(this, screen_events::WORLD_DELETED);
    fillWorldList();
}

void LoadWorld::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == screen_events::WORLD_DELETED) {
        // Handled here alone; other events, the currency change among them, go to the base class.
        fillWorldList();
    } else {
        WorldTabsPopup::onEvent(name, data);
    }
}

// ---- the grid --------------------------------------------------------------------------------

void LoadWorld::fillWorldList()
{
    // The tiles belong to the view, so the pointers to them are dropped before the view removes
    // its children.
    tiles.clear();
    auto* view = getControl<ui::ScrollView>("top/ScrollMyWorlds");
    if (view != nullptr) {
        view->removeAllChildren();
        view->setBounceEnabled(false);
    }
    dragCancel = true;

    const std::vector<std::string> names = filterMetaFiles(fs::listDirectoryFiles(fs::getStoragePath("Worlds")));
    // With no record the view stays empty, and the populated event at the end is not posted.
    if (names.empty()) return;

    const std::string folder = worldsFolder();
    std::vector<WorldEntry> entries;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        bool failed = false;
        const std::string text = fs::readFileFromStorage(path, failed);
        std::unique_ptr<qz::tools::JSONNode> node;
        // Reading and parsing share one flag, and after a failed read the node stays empty, so a
        // single test below covers both.
        if (!failed) node.reset(qz::tools::JSONNode::parse(text, &failed));
        if (failed || node == nullptr) {
            // Left in place for the player; the list goes on with the others.
            qz::tools::log("[LoadWorld] the world record \"%s\" cannot be read; it is left out of the list",
                           path.c_str());
            continue;
        }
        WorldEntry entry;
        entry.meta = std::move(node);
        entry.modified = fs::getModificationTime(fs::getStoragePath(path));
        entries.push_back(std::move(entry));
    }
    // Oldest first: times 30, 10 and 20 come out as 10, 20, 30. Sorting before the records are
    // turned into worlds lets that list simply keep the order.
    std::sort(entries.begin(), entries.end(),
              [](const WorldEntry& a, const WorldEntry& b) { return a.modified < b.modified; });

    std::vector<WorldModel> worlds;
    for (const WorldEntry& entry : entries) {
        WorldModel world;
        world.deserialize(entry.meta.get());
        // A record that names no map has no world to open, so it gets no tile; the count below is
        // therefore taken from the worlds and not from the entries.
        if (world.getMapPath().empty()) {
            qz::tools::log("Invalid World Meta - no world file");
            continue;
        }
        worlds.push_back(std::move(world));
    }

    const int count = static_cast<int>(worlds.size());
    if (view != nullptr && count > 0) {
        // Two rows, with the column count rounded up: 5 worlds give (5 + 1) / 2 = 3 columns, thus
        // 6 places, and 5 % 2 = 1 is the place left over. With 4 worlds it is 2 columns and 0.
        const int columns = (count + 1) / 2;
        tiles = fillScrollView(view, kTile, "LoadScreen", 0.0f, 0.0f, 8.0f, 8.0f, columns, 2, count % 2, true);
    }
    const bool tutorial = !tutorialDone();
    // Tile and world are paired by index. Without a view there are no tiles, and the first bound
    // ends the loop at once.
    for (size_t i = 0; i < tiles.size() && i < worlds.size(); ++i) fillTile(tiles[i], worlds[i], tutorial);

    StoryManager::getInstance().postGameEvent(StringHash(screen_events::game::populated(LAYOUT_NAME)));
}

void LoadWorld::fillTile(Node* tile, const WorldModel& world, bool tutorial)
{
    auto* button = dynamic_cast<ui::Widget*>(layouttree::getControl(tile, "ButtonWorld"));
    if (button == nullptr) return;

    const std::string thumbnail = world.getThumbnailPath();
    // The picture is optional: without the file the tile still gets its name and its buttons.
    if (!thumbnail.empty() && fs::existsInStorage(thumbnail)) {
        const std::string file = fs::getStoragePath(thumbnail);
        if (Node* holder = button->getChildByName("WorldThumbnail")) {
            // The sprite keeps its own hold on the texture, so dropping the cache entry below does
            // not take the picture off the tile.
            if (Sprite* picture = Sprite::create(file)) {
                picture->setScale(0.5f);
                holder->addChild(picture, 1);
            }
        }
        // The next list shows the picture as it is then.
        Director::getInstance()->getTextureCache()->removeTextureForKey(file);
    }

    // Lets the touch go on to the scroll view as well, so that a drag beginning on a tile can
    // still scroll the list.
    button->setSwallowTouches(false);
    addTouchCallback(
        button, [this, world] { openWorld(world); }, audio::getButtonSound());

    if (auto* label = dynamic_cast<ui::Text*>(button->getChildByName("LabelWorldName"))) {
        // The left margin is taken off on both sides: a button 200 wide with the label starting at
        // 10 leaves 180. It is measured before the trial texts below, which can move the label's
        // edge.
        const float room = button->getContentSize().width - 2.0f * label->getBoundingBox().getMinX();
        // Measuring writes each trial text into the label itself, so the outer setString is needed
        // to leave the final text there.
        label->setString(shortenTitle(world.getTitle(), [label, room](const std::string& text) {
            label->setString(text);
            return label->getContentSize().width < room;
        }));
    }

    Node* remove = button->getChildByName("ButtonDelete");
    if (!tutorial) {
        if (auto* widget = dynamic_cast<ui::Widget*>(remove)) {
            addTouchCallback(
                widget, [this, world] { confirmDelete(world); }, audio::getButtonSound());
        }
    } else {
        addTutorialArrow(button, TUTORIAL_ARROW, 0.0f, -60.0f, 0.0f, 4.0f, 1.0f);
        // During the tutorial a world cannot be deleted from its tile, as the player is being led
        // to open one.
        if (remove != nullptr) remove->setVisible(false);
    }
}

std::string LoadWorld::shortenTitle(const std::string& title, const std::function<bool(const std::string&)>& fits)
{
    // Tries ever shorter cuts until one fits. With room for 6 characters "Castle" stays whole,
    // while "Castles" goes through "Castle...", "Castl..." and "Cast..." to "Cas...".
    if (fits(title)) return title;
    size_t length = title.size();
    // For a title ending in "é" (bytes C3 A9) the first step lands on A9, a continuation byte, and
    // the inner loop moves on to C3, so the character goes as a whole.
    while (length > 0) {
        // One whole character less: back over the continuation bytes of a UTF-8 sequence.
        --length;
        while (length > 0 && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80) --length;
        const std::string cut = title.substr(0, length) + kEllipsis;
        // At length 0 the bare ellipsis is returned whether it fits or not, which ends the search.
        if (length == 0 || fits(cut)) return cut;
    }
    return kEllipsis;
}

// ---- actions ---------------------------------------------------------------------------------

void LoadWorld::openWorld(WorldModel world)
{
    // The parameter is a copy, so clearing the mark on an own world does not alter the record held
    // by the tile.
    if (world.isOwnedByCurrentUser()) world.setPlayOnly(false);
    if (WorldsGallery::openWorld(world)) return;
    // The list stays; the player is told the world would not open (the log has the reason).
    BaseScene* scene = BaseScene::getCurrent();
    AlertOk* notice = AlertOk::create();
    if (scene == nullptr || notice == nullptr) return;
    const Localization& texts = Localization::getInstance();
    notice->setTitle(texts.get("LoadWorld/OpenFailedTitle"));
    notice->setInfo(texts.get("LoadWorld/OpenFailedInfo"));
    scene->getPopupStack().push(notice);
}

void LoadWorld::confirmDelete(const WorldModel& world)
{
    if (BaseScene* scene = BaseScene::getCurrent()) {
        // Deletes nothing itself: the confirmation screen gets the record, and the grid changes
        // when WORLD_DELETED arrives.
        screens::open(*scene, "DeleteWorldConfirmationScreen", qz::tools::Any(world));
    }
}

void LoadWorld::onCreateTab()
{
    // Closed first, so that the dialog takes the list's place instead of lying on top of it. After
    // this call the method uses no members of the popup.
    close();
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (CreateWorld* dialog = CreateWorld::create(1)) scene->getPopupStack().push(dialog);
}

void LoadWorld::onGallery()
{
    // The same order as for the Create tab: the list goes before the gallery opens.
    close();
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "WorldsGallery");
}
