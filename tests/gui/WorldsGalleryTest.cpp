// The online gallery popup and its companions on a test scene, with the browser's deliveries
// made by hand: the first page and the pages asked for at both edges of the grid, an empty
// page ending one direction, the window of results kept bounded while scrolling far, the
// filter toggles and the text search with its history, the messages of a lost connection and
// of an empty search, the rating and tag popups, and the world detail popup's texts, marks,
// badges and rating.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "foundation/Preferences.h"
#include "gui/AlertOk.h"
#include "gui/online/GalleryEvents.h"
#include "gui/online/GalleryPopups.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/widgets/KRVScrollView.h"
#include "online/OnlineManager.h"
#include "online/requests/SearchWorlds.h"
#include "support/EventRecorder.h"
#include "ui/UICheckBox.h"
#include "ui/UITextField.h"

using editortest::EditorFixture;

namespace {

// Takes the place of the OnlineManager singleton for one test. The login state comes from a flag,
// and ratings and downloads are written to lists the test reads back, so these calls end here
// instead of being sent on.
class FakeOnline : public OnlineManager {
public:
    bool isLoggedIn() const override { return loggedIn; }
    // The result callback has no name and is not called, so a test sees that a rating was handed
    // over, but nothing that would follow from its success or failure.
    void rateWorld(const WorldModel& world, int32_t rating, std::function<void(bool)>) override
    {
        rated.emplace_back(world.getId(), rating);
    }
    void incrementDownloads(const WorldModel& world) override { downloads.push_back(world.getId()); }
    bool promptAccountCreation() override { return false; }
    // Read again on each isLoggedIn() call, so a test can flip it while a popup is open. The popup
    // is not told: the offline test has to send NETWORK_ENABLED as well.
    bool loggedIn = true;
    // World id and rating, in call order.
    std::vector<std::pair<std::string, int32_t>> rated;
    std::vector<std::string> downloads;
};

// Builds a world whose id, title, paths and timestamp all follow from n, so a test can tell from
// the id which delivered world it is looking at. For n = 5: id "w5", title "World 5", timestamp
// 1005. An empty title counts as none given.
WorldModel sharedWorld(int n, const std::string& title = std::string())
{
    WorldModel world;
    world.setId("w" + std::to_string(n));
    world.setTitle(title.empty() ? "World " + std::to_string(n) : title);
    world.setThumbnail("owner/w" + std::to_string(n) + ".png");
    world.setMapFile("owner/w" + std::to_string(n) + ".map");
    // One account for all these worlds, and different from the "my-account" that the own-world
    // test logs in with. The author filter and the guest name checked below are derived from this
    // string.
    world.setAccountId("someone-else");
    world.timestamp = 1000.0 + n;
    return world;
}

class WorldsGalleryTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        OnlineManager::setInstance(&online);
        // The search and its history live in the Gallery singleton and would carry over from the
        // test before. A fresh GallerySearch has sort 3, no tags and no term, which is what the
        // tests count on when they open the popup.
        gallery().search = GallerySearch();
        gallery().history.clear();
    }
    void TearDown() override
    {
        gallery().search = GallerySearch();
        gallery().history.clear();
        // The base fixture is torn down while the fake is still installed, so closing popups can
        // still reach it. Only then is the pointer cleared: `online` is a member of this fixture
        // and dies with it, and the singleton must not be left pointing at it.
        EditorFixture::TearDown();
        OnlineManager::setInstance(nullptr);
    }

    static Gallery& gallery() { return Gallery::getInstance(); }

    WorldsGallery* openGallery()
    {
        WorldsGallery* shown = open([] { return WorldsGallery::create(1); });
        // Switched off once the popup is open but before a test delivers any world, as the
        // thumbnail paths from sharedWorld name no real pictures. The first page has already been
        // requested by this time.
        if (shown != nullptr) shown->loadThumbnails = false;
        return shown;
    }

    // The search page the browser sent last.
    std::shared_ptr<qz::api::SearchWorlds> lastSearch()
    {
        // Null when there is no request, and also when the current one is of another type, as
        // after the author filter. That is why tests assert it before reading its fields.
        return std::dynamic_pointer_cast<qz::api::SearchWorlds>(gallery().getRequest());
    }

    // The browser delivers `count` worlds numbered from `from`.
    void deliver(WorldsGallery* view, int from, int count)
    {
        // Only the worlds are passed, without an index: the view chooses the keys from the page it
        // asked for. `from` merely names the worlds, so it has to match the last request's `from`
        // for key n to hold "wn". onPageReceived closes the page, and calling it with no world
        // added before it is how an empty page is made.
        for (int n = from; n < from + count; ++n) view->addWorld(sharedWorld(n));
        view->onPageReceived();
    }

    std::vector<int32_t> keys(WorldsGallery* view)
    {
        // The indices of the loaded worlds, in the container's order. Callers take front() as the
        // lowest and back() as the highest, so this relies on ascending iteration, and on
        // something being loaded.
        std::vector<int32_t> out;
        for (const auto& entry : view->getLoadedWorlds()) out.push_back(entry.first);
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so the recorded lists start empty and
    // loggedIn starts true.
    FakeOnline online;
};

TEST_F(WorldsGalleryTest, TheFirstPageAndTheEdgesAskForTheNeighbouringPages)
{
    WorldsGallery* view = openGallery();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isEntered());
    EXPECT_EQ(gallery().getAdapter(), view);
    ASSERT_NE(lastSearch(), nullptr);
    EXPECT_EQ(lastSearch()->from, 0);
    EXPECT_EQ(lastSearch()->size, 24);
    EXPECT_TRUE(view->isWaitingShown());

    deliver(view, 0, 24);
    EXPECT_EQ(keys(view).front(), 0);
    EXPECT_EQ(keys(view).back(), 23);
    EXPECT_FALSE(view->isWaitingShown());

    // Past the start at index 0: nothing to ask.
    const qz::api::RequestPtr before = gallery().getRequest();
    view->onScrollEdge(KRVScrollView::Start);
    // The request pointers are compared: asking for a page would replace the gallery's current
    // request, so the same pointer shows that nothing was asked. Holding `before` keeps the old
    // request alive, so a new one could not turn up at its address.
    EXPECT_EQ(gallery().getRequest(), before);

    // Past the end: from 24, 24 of them, stored from 24.
    view->onScrollEdge(KRVScrollView::End);
    ASSERT_NE(lastSearch(), nullptr);
    EXPECT_EQ(lastSearch()->from, 24);
    EXPECT_EQ(lastSearch()->size, 24);
    deliver(view, 24, 24);
    EXPECT_EQ(keys(view).back(), 47);
    view->onScrollEdge(KRVScrollView::End);
    // The next page starts one after the highest loaded index: 47 + 1 = 48.
    EXPECT_EQ(lastSearch()->from, 48);

    // An empty page after a forward request ends the forward direction until the next reset.
    view->onPageReceived();
    EXPECT_FALSE(view->hasMoreAfter());
    const qz::api::RequestPtr ended = gallery().getRequest();
    view->onScrollEdge(KRVScrollView::End);
    EXPECT_EQ(gallery().getRequest(), ended);
    // A reload drops the loaded worlds, forgets that the end was reached and asks for index 0
    // again.
    view->reload();
    EXPECT_TRUE(view->hasMoreAfter());
    EXPECT_TRUE(view->getLoadedWorlds().empty());
    EXPECT_EQ(lastSearch()->from, 0);
}

TEST_F(WorldsGalleryTest, APageBeforeTheWindowIsStoredInFrontOfIt)
{
    WorldsGallery* view = openGallery();
    ASSERT_NE(view, nullptr);
    // Scroll down a page at a time until the window no longer starts at 0.
    deliver(view, 0, 24);
    // Pages 1 to 11 ask from 24, 48 and so on up to 264, so with the first page 288 worlds are
    // delivered, well over what the window may hold.
    for (int page = 1; page < 12; ++page) {
        view->onScrollEdge(KRVScrollView::End);
        deliver(view, 24 * page, 24);
        // Moves down by one page of rows: 24 worlds in 6 columns are 4 rows, each a cell's height
        // plus a gap of 5. Without scrolling, the first worlds would stay near the visible rows
        // and there would be no reason to drop them.
        view->getGrid()->scrollBy(0.0f, 24.0f / 6.0f * (view->getGrid()->getCellSize().height + 5.0f));
        step(2);
    }
    const std::vector<int32_t> held = keys(view);
    // Stops here if nothing is loaded, because front() on an empty vector is undefined.
    ASSERT_FALSE(held.empty());
    EXPECT_GT(held.front(), 0) << "far results before the grid are dropped";
    EXPECT_LE(held.size(), size_t(24 * 6 + 2 * WorldsGallery::KEEP_AROUND + 24)) << "the window stays bounded";
    EXPECT_TRUE(view->hasMoreBefore());
    // Pulling past the first loaded row asks for the page just before the window.
    const int32_t first = held.front();
    view->onScrollEdge(KRVScrollView::Start);
    ASSERT_NE(lastSearch(), nullptr);
    // The page before the window is cut off at index 0, and its size shrinks to match so that it
    // ends right before `first`. With first = 100 it asks for 24 from 76; with first = 10 it asks
    // for 10 from 0, not 24, which would overlap the window.
    EXPECT_EQ(lastSearch()->from, std::max(first - 24, 0));
    EXPECT_EQ(lastSearch()->size, first - std::max(first - 24, 0));
    deliver(view, lastSearch()->from, lastSearch()->size);
    EXPECT_EQ(view->getLoadedWorlds().count(first - 1), 1u);
    // The id proves the alignment: had the page been stored one place off, the key would exist but
    // hold a neighbouring world.
    EXPECT_EQ(view->getLoadedWorlds().at(first - 1).getId(), "w" + std::to_string(first - 1));
}

TEST_F(WorldsGalleryTest, FilterTogglesAndTheTextSearchChangeTheSearchAndItsHistory)
{
    WorldsGallery* view = openGallery();
    ASSERT_NE(view, nullptr);
    deliver(view, 0, 24);
    EXPECT_EQ(gallery().search.sort, 3);
    auto* top = view->getControl<cocos2d::ui::CheckBox>("top/ToggleTagTop");
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isSelected()) << "the sort of the search shows";

    // Game: the only tag, the sort kept, a new first page.
    view->onFilterToggled(0, WorldsGallery::GAME);
    EXPECT_EQ(gallery().search.tags, (std::set<int32_t>{3}));
    EXPECT_EQ(gallery().search.sort, 3);
    EXPECT_TRUE(view->getLoadedWorlds().empty());
    EXPECT_EQ(lastSearch()->tags, (std::set<int32_t>{3}));
    EXPECT_EQ(lastSearch()->from, 0);
    EXPECT_TRUE(view->getControl<cocos2d::ui::CheckBox>("top/ToggleTagGame")->isSelected());

    // New: sort 2, Top and Pop unselected.
    view->onFilterToggled(0, WorldsGallery::NEW);
    EXPECT_EQ(gallery().search.sort, 2);
    EXPECT_FALSE(top->isSelected());
    EXPECT_TRUE(view->getControl<cocos2d::ui::CheckBox>("top/ToggleTagNew")->isSelected());

    // Unselecting asks for nothing.
    const qz::api::RequestPtr last = gallery().getRequest();
    view->onFilterToggled(1, WorldsGallery::NEW);
    EXPECT_EQ(gallery().getRequest(), last);

    // Pixel art, then the swamp: one "Selected" mark at a time.
    view->onFilterToggled(0, WorldsGallery::PIXELART);
    EXPECT_EQ(gallery().search.tags, (std::set<int32_t>{0}));
    EXPECT_TRUE(visible(view, "top/ToggleTagPixelart/Selected"));
    // A tag number can be passed as the filter: 14 replaces tag 0 rather than joining it, and its
    // mark is the one under ToggleTagShrek.
    view->onFilterToggled(0, 14);
    EXPECT_EQ(gallery().search.tags, (std::set<int32_t>{14}));
    EXPECT_FALSE(visible(view, "top/ToggleTagPixelart/Selected"));
    EXPECT_TRUE(visible(view, "top/ToggleTagShrek/Selected"));

    // A text search: sort 0, the term, the tags kept; the previous search goes on the history.
    auto* field = view->getControl<cocos2d::ui::TextField>("top/Node/Container/Search/Container/TextField");
    ASSERT_NE(field, nullptr);
    field->setString("castle");
    // In cocos2d's TextField events 0 is the field gaining the keyboard and 1 is losing it, so the
    // pair plays a player typing a term and leaving the field.
    view->onSearchFieldEvent(0);
    view->onSearchFieldEvent(1);
    EXPECT_EQ(gallery().search.sort, 0);
    EXPECT_EQ(gallery().search.term, "castle");
    EXPECT_EQ(gallery().search.tags, (std::set<int32_t>{14}));
    // One entry only, although four filters were selected before: toggles change the search
    // without adding to the history, and the text search does add to it.
    ASSERT_EQ(gallery().history.size(), 1u);
    EXPECT_EQ(lastSearch()->term, "castle");
    EXPECT_EQ(lastSearch()->sort, 0);

    // Clear restores it; a second clear, with the history empty, does nothing (no term).
    view->onClearSearch();
    // Sort 2 comes from the New filter, which was the search in force just before "castle"
    // replaced it with sort 0.
    EXPECT_EQ(gallery().search.sort, 2);
    EXPECT_TRUE(gallery().search.term.empty());
    EXPECT_TRUE(gallery().history.empty());
    EXPECT_EQ(field->getString(), "");
    // The term is written straight into the search, leaving the history empty. With a term to
    // clear but nothing to go back to, the gallery returns to its starting search, so sort goes
    // from 2 to 3.
    gallery().search.term = "lava";
    view->onClearSearch();
    EXPECT_EQ(gallery().search.sort, 3);
    EXPECT_EQ(gallery().search.difficulty, 0);
    EXPECT_TRUE(gallery().search.author.empty());

    // The author filter of a world: its account's worlds, newest first, through the user request.
    qz::tools::GlobalNotifier::getInstance().sendEvent(gallery_events::SHOW_USER_WORLDS,
                                                       qz::tools::Any(sharedWorld(5)));
    // The filter holds the world's account id, not an author's name.
    EXPECT_EQ(gallery().search.author, "someone-else");
    EXPECT_EQ(gallery().search.sort, 2);
    EXPECT_NE(std::dynamic_pointer_cast<qz::api::GetUserWorlds>(gallery().getRequest()), nullptr);
    // sharedWorld sets no author, so a guest name is shown instead, ending in the last five
    // characters of "someone-else".
    EXPECT_EQ(field->getString(), "Author: Guest -else");
}

TEST_F(WorldsGalleryTest, OfflineAndEmptySearchesShowTheirMessages)
{
    // Has to be set before the popup opens, since opening it is what asks for the first page.
    online.loggedIn = false;
    WorldsGallery* view = openGallery();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isMessageShown());
    EXPECT_EQ(view->getShownMessage(), "LostConectionMessage");
    EXPECT_EQ(gallery().getRequest(), nullptr) << "nothing asked while offline";
    // A toggle while offline changes nothing of the search.
    view->onFilterToggled(0, WorldsGallery::GAME);
    EXPECT_TRUE(gallery().search.tags.empty());

    online.loggedIn = true;
    // The event, not the flag, makes the open popup take its message away and ask for the page it
    // could not ask for before.
    qz::tools::GlobalNotifier::getInstance().sendEvent(screen_events::NETWORK_ENABLED);
    EXPECT_FALSE(view->isMessageShown());
    ASSERT_NE(lastSearch(), nullptr);
    view->onGalleryState(Gallery::NO_RESULT);
    EXPECT_EQ(view->getShownMessage(), "EmptyMessage");
    // Takes the empty-search message down first, so that the next one can only come from the
    // server error.
    view->reload();
    EXPECT_FALSE(view->isMessageShown());
    view->onGalleryState(Gallery::SERVER_ERROR);
    EXPECT_EQ(view->getShownMessage(), "WrongMessage");
}

TEST_F(WorldsGalleryTest, TheMouseWheelScrollsTheGridAndCellsShowTheirWorlds)
{
    WorldsGallery* view = openGallery();
    ASSERT_NE(view, nullptr);
    // Added first so that it becomes item 0, the one looked up among the cells below.
    WorldModel long_title = sharedWorld(0, "A very long title that does not fit in one cell at all");
    // The Gift badge needs both this and the "special2" difficulty: the detail popup test has the
    // same difficulty without play-only and expects no badge.
    long_title.setPlayOnly(true);
    long_title.setDifficulty("special2");
    long_title.rating = 4.0f;
    view->addWorld(long_title);
    // Sixty worlds in one delivery, about ten rows of six, so that the grid has somewhere to
    // scroll to.
    for (int n = 1; n < 60; ++n) view->addWorld(sharedWorld(n));
    view->onPageReceived();
    step(2);
    KRVScrollView* grid = view->getGrid();
    ASSERT_NE(grid, nullptr);
    cocos2d::Node* cell = nullptr;
    for (const KRVScrollView::CellRecord& record : grid->getCells())
        if (record.bound && record.item == 0) cell = record.cell;
    ASSERT_NE(cell, nullptr);
    auto* label = dynamic_cast<cocos2d::ui::Text*>(layouttree::getControl(cell, "ButtonWorld/LabelName"));
    ASSERT_NE(label, nullptr);
    EXPECT_LT(label->getString().size(), long_title.getTitle().size());
    EXPECT_EQ(label->getString().substr(label->getString().size() - 3), "...");
    EXPECT_TRUE(layouttree::getControl(cell, "Difficult/Gift")->isVisible());
    EXPECT_FALSE(layouttree::getControl(cell, "ButtonFav")->isVisible());

    const float y = grid->getOffset().y;
    cocos2d::EventMouse wheel(cocos2d::EventMouse::MouseEventType::MOUSE_SCROLL);
    wheel.setScrollData(0.0f, 1.0f);
    view->onMouseEvent(&wheel);
    // One wheel unit moves the grid by 20, measured from the offset read just before and not from
    // an assumed 0.
    EXPECT_FLOAT_EQ(grid->getOffset().y, y + 20.0f);
}

TEST_F(WorldsGalleryTest, TheRatingPopupLightsStarsAndPostsTheRating)
{
    testsupport::EventRecorder posted({gallery_events::USER_RATED_CONTENT});
    RateScreen* rate = open([] { return RateScreen::create(); });
    ASSERT_NE(rate, nullptr);
    rate->onStar(0, 3);
    // Stars are counted from 0 and ratings from 1, so star 3 gives rating 4 and lights stars 0 to
    // 3.
    EXPECT_EQ(rate->getRating(), 4);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(rate->isStarLit(j), j <= 3) << j;
    // Unselecting star 1 still sets the rating to 2, but that star itself goes dark, leaving only
    // star 0 lit. Selecting it again lights both without changing the rating.
    rate->onStar(1, 1);
    EXPECT_EQ(rate->getRating(), 2);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(rate->isStarLit(j), j < 1) << j;
    rate->onStar(0, 1);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(rate->isStarLit(j), j <= 1) << j;
    rate->onRate();
    // The recorder's events are read after dispatch(). It also keeps the earlier ones, so the
    // second popup's event is found at index 1.
    posted.dispatch();
    ASSERT_EQ(posted.received().size(), 1u);
    EXPECT_EQ(posted.received()[0].data.get<int32_t>(), 2);

    RateScreen* none = open([] { return RateScreen::create(); });
    none->onRate();
    posted.dispatch();
    ASSERT_EQ(posted.received().size(), 2u);
    // A new popup does not remember the last rating, and OK still posts an event, so listeners
    // must expect 0 as well as 1 to 5.
    EXPECT_EQ(posted.received()[1].data.get<int32_t>(), 0) << "OK without a star";
}

TEST_F(WorldsGalleryTest, TheTagPopupKeepsAtMostThreeTagsAndTellsWhetherTheyChanged)
{
    testsupport::EventRecorder posted({gallery_events::TAGS_FILTER_UPDATED});
    // Set before the popup is created, which selects its boxes from the gallery's current tags.
    gallery().search.tags = {3};
    TagScreen* tags = open([] { return TagScreen::create(); });
    ASSERT_NE(tags, nullptr);
    auto* game = tags->getControl<cocos2d::ui::CheckBox>("center/MainPanel/ToggleTag3");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isSelected());
    tags->onTagToggled(1, 3);
    tags->onTagToggled(0, 3);
    tags->onApply();
    posted.dispatch();
    ASSERT_EQ(posted.received().size(), 1u);
    // Applying posts the event even when nothing changed, and its flag tells the two cases apart.
    // Taking tag 3 out and putting it back ends at {3} again, so the flag is false.
    EXPECT_FALSE(posted.received()[0].data.get<bool>()) << "the same set again";

    TagScreen* more = open([] { return TagScreen::create(); });
    more->onTagToggled(0, 4);
    more->onTagToggled(0, 7);
    auto* fourth = more->getControl<cocos2d::ui::CheckBox>("center/MainPanel/ToggleTag9");
    ASSERT_NE(fourth, nullptr);
    // A real click would have selected the box before the handler runs. Here that is done by hand,
    // so that the refusal has something to undo.
    fourth->setSelected(true);
    more->onTagToggled(0, 9);
    EXPECT_FALSE(fourth->isSelected()) << "a fourth tag is refused";
    // Checked before the popup is closed: the toggles have already written to the gallery's
    // search, and closing only announces it.
    EXPECT_EQ(gallery().search.tags, (std::set<int32_t>{3, 4, 7}));
    click(more, "center/MainPanel/ButtonClose");
    posted.dispatch();
    ASSERT_EQ(posted.received().size(), 2u);
    EXPECT_TRUE(posted.received()[1].data.get<bool>()) << "closing applies the change";
}

TEST_F(WorldsGalleryTest, TheDetailPopupShowsTheWorldAndRatesIt)
{
    WorldModel world = sharedWorld(7, "Lava lamp");
    world.setDescription("Hot stuff");
    world.setAuthor("Mia");
    world.rating = 3.46f;
    world.ratingCount = 12;
    world.questPlayCount = 30;
    world.questWinCount = 9;
    world.featured = true;
    world.addTag("music");
    world.addTag("laser");
    world.setDifficulty("special2");
    // The popup is created without arguments and takes its world from this static member, so it
    // has to be filled first.
    WorldDetailScreen::selectedWorld = world;
    WorldDetailScreen* detail = open([] { return WorldDetailScreen::create(); });
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textOf(detail, "center/MainPanel/ContainerDescription/LabelName"), "Lava lamp");
    EXPECT_EQ(textOf(detail, "center/MainPanel/ContainerDescription/LabelDescription"), "Hot stuff");
    EXPECT_EQ(textOf(detail, "center/MainPanel/ButtonUser/LabelUser"), "Mia");
    // The rating is rounded to one decimal: 3.46 shows as 3.5.
    EXPECT_EQ(textOf(detail, "center/MainPanel/ContainerStats/LabelRanked"), "3.5 (12 ratings)");
    EXPECT_EQ(textOf(detail, "center/MainPanel/ContainerStats/LabelPlayed"), "30 plays");
    EXPECT_EQ(textOf(detail, "center/MainPanel/ContainerStats/LabelVictories"), "9 wins");
    // One of each is said in the singular, in each language's own way.
    struct Counted {
        const char* language;
        int32_t count;
        const char* rated;
        const char* played;
        const char* won;
    };
    // Zero is the telling row: English counts it as plural ("0 plays"), French as singular ("0
    // partie"). Japanese has one form for every count.
    const Counted counted[] = {
        {"en", 1, "3.5 (1 rating)", "1 play", "1 win"},
        {"en", 0, "3.5 (0 ratings)", "0 plays", "0 wins"},
        {"fr", 0, "3.5 (0 note)", "0 partie", "0 victoire"},
        {"fr", 2, "3.5 (2 notes)", "2 parties", "2 victoires"},
        {"de", 1, "3.5 (1 Bewertung)", "1-mal gespielt", "1 Sieg"},
        {"ja", 1, "3.5（評価 1 件）", "プレイ数 1", "クリア数 1"},
    };
    for (const Counted& c : counted) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
        // Changes the language of the shared Localization. The checks in this loop are EXPECTs,
        // which do not leave the test, so the reset to "en" after it is reached and the texts read
        // later are not in Japanese.
        Localization::getInstance().setLanguage(c.language);
        world.ratingCount = c.count;
        world.questPlayCount = c.count;
        world.questWinCount = c.count;
        EXPECT_EQ(WorldDetailScreen::rateText(world), c.rated);
        EXPECT_EQ(WorldDetailScreen::playedText(world), c.played);
        EXPECT_EQ(WorldDetailScreen::victoriesText(world), c.won);
    }
    Localization::getInstance().setLanguage("en");
    // Two tags with icons: the first in slot 2, the next in slot 1.
    EXPECT_EQ(detail->getControl("center/MainPanel/ContainerWorld/Tags/IconTag2")->getChildrenCount(), 1);
    EXPECT_EQ(detail->getControl("center/MainPanel/ContainerWorld/Tags/IconTag1")->getChildrenCount(), 1);
    EXPECT_EQ(detail->getControl("center/MainPanel/ContainerWorld/Tags/IconTag0")->getChildrenCount(), 0);
    EXPECT_TRUE(visible(detail, "center/MainPanel/Marks/Slot0/Mark/Hot"));
    EXPECT_FALSE(visible(detail, "center/MainPanel/ContainerWorld/Difficult/Gift")) << "not play-only: no badge";
    EXPECT_TRUE(visible(detail, "center/MainPanel/ContainerRewards"));
    EXPECT_FALSE(visible(detail, "center/WorldSetting")) << "not an editor";

    // Plays the part of the rating popup. The detail popup listens for this event and passes the
    // rating on for the world it shows. The explicit int32_t matters, as the value is read back
    // from the Any as that type.
    qz::tools::GlobalNotifier::getInstance().sendEvent(gallery_events::USER_RATED_CONTENT, qz::tools::Any(int32_t(4)));
    ASSERT_EQ(online.rated.size(), 1u);
    EXPECT_EQ(online.rated[0], std::make_pair(std::string("w7"), int32_t(4)));

    testsupport::EventRecorder play({gallery_events::LOAD_AND_PLAY_WORLD});
    click(detail, "center/MainPanel/ButtonPlay");
    play.dispatch();
    ASSERT_EQ(play.received().size(), 1u);
    EXPECT_EQ(play.received()[0].data.get<WorldModel>().getId(), "w7");
    // Play does two things: it sends the whole world with the event and counts one download for
    // it.
    EXPECT_EQ(online.downloads, std::vector<std::string>{"w7"});
}

// Players do not rate their own worlds (the service refuses them): the detail of a world of the
// player's account has no Rate, and its rating bar says why instead of opening the stars; a
// world of another account keeps both, each opening the stars.
TEST_F(WorldsGalleryTest, TheDetailOfThePlayersOwnWorldOffersNoRating)
{
    const std::string me = "my-account";
    // The account id the popup compares with the world's to decide whether the world is the
    // player's own.
    ASSERT_TRUE(preferences::saveInPreferences("api_kivid", me, true));
    struct Case {
        const char* name;
        const char* account;
        bool rateable;
    };
    const Case cases[] = {{"the player's own", "my-account", false}, {"another player's", "someone-else", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldModel world = sharedWorld(3);
        world.setAccountId(c.account);
        WorldDetailScreen::selectedWorld = world;
        WorldDetailScreen* detail = open([] { return WorldDetailScreen::create(); });
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(visible(detail, "center/MainPanel/ButtonRate"), c.rateable);
        EXPECT_TRUE(visible(detail, "center/MainPanel/ContainerWorld/ButtonRate/RateState")) << "the rating shows";
        click(detail, "center/MainPanel/ContainerWorld/ButtonRate");
        step(2);
        // The same bar is clicked in both cases, and what lies on top of the stack tells them
        // apart. A cast of a null pointer gives null, so an empty stack fails the check instead of
        // crashing.
        BasePopup* top = scene->getPopupStack().getTop();
        if (c.rateable) {
            EXPECT_NE(dynamic_cast<RateScreen*>(top), nullptr) << "no stars to choose";
        } else {
            EXPECT_EQ(dynamic_cast<RateScreen*>(top), nullptr);
            ASSERT_NE(dynamic_cast<AlertOk*>(top), nullptr) << "the bar says nothing";
            EXPECT_EQ(textOf(top, "center/MainPanel/LabelInfo"),
                      Localization::getInstance().get(WorldDetailScreen::OWN_WORLD_NOT_RATED));
        }
        scene->getPopupStack().closeAll();
        // Lets the closing popups finish, so that the next case finds its own popup on top and not
        // a leftover.
        step(30);
    }
    // Preferences outlive the fixture, so the account is cleared for the tests that follow.
    preferences::saveInPreferences("api_kivid", "", true);
}

TEST_F(WorldsGalleryTest, AFinishedPlayOnlyWorldShowsItsMarkAndBadgeWithoutAReward)
{
    WorldModel world = sharedWorld(8, "Gift box");
    world.setPlayOnly(true);
    world.setDifficulty("special2");
    // The finished state belongs to the player's profile and not to the world, and it has to be
    // there before the popup is created.
    profile->setUserLevelFinished(world);
    WorldDetailScreen::selectedWorld = world;
    WorldDetailScreen* detail = open([] { return WorldDetailScreen::create(); });
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(visible(detail, "center/MainPanel/ContainerWorld/Difficult/Gift"));
    EXPECT_TRUE(visible(detail, "center/MainPanel/Marks/Slot1/Mark/Finished"));
    EXPECT_FALSE(visible(detail, "center/MainPanel/ContainerRewards"));
}

} // namespace
