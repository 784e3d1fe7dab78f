// The gallery browser against the real service on loopback, seeded with 200 shared worlds by
// four players: text search, sorts, the tag and the author filters deliver the worlds in the
// service's own order; paging forward and back by 24 over all 200 delivers each world once;
// thumbnails arrive in storage and are announced; a newer page cancels the one in flight; an
// empty search and a lost service give their states; a world's map downloads byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "foundation/FileSystem.h"
#include "online/Gallery.h"
#include "online/api/Api.h"
#include "online/api/requests/FileRequests.h"
#include "online/transport/RequestCoordinator.h"
#include "server/ServiceOptions.h"
#include "support/GalleryServiceFixture.h"
#include "support/RestClientHarness.h"
#include "world/WorldModel.h"

namespace {

using qz::api::Api;
using testsupport::jsonText;
using testsupport::RestClientHarness;

// What a screen attached to the browser receives.
class RecordingAdapter : public GalleryViewAdapter {
public:
    void addWorldJson(const qz::tools::JSONNode*) override { ++jsonRecords; }
    // Worlds gather in page until onPageReceived closes it, so a world announced without that
    // closing call never reaches pages.
    void addWorld(const WorldModel& world) override { page.push_back(world); }
    void onThumbnailReady(const WorldModel& world) override { thumbnails.push_back(world.getId()); }
    void onPageReceived() override
    {
        // The copy is filed before the clear, so a page closed with no worlds still adds an empty
        // entry and the next one starts from nothing.
        pages.push_back(page);
        page.clear();
    }
    void onGalleryState(int32_t state) override { states.push_back(state); }

    // Gives an empty list both when no page has arrived and when the newest one was empty; callers
    // that must tell these apart compare the size of pages.
    std::vector<std::string> lastPageIds() const
    {
        std::vector<std::string> ids;
        if (!pages.empty())
            for (const WorldModel& world : pages.back()) ids.push_back(world.getId());
        return ids;
    }

    int jsonRecords = 0;
    std::vector<WorldModel> page;
    std::vector<std::vector<WorldModel>> pages;
    // One entry per announcement, repeats included, so the size also shows a picture announced
    // twice.
    std::vector<std::string> thumbnails;
    std::vector<int32_t> states;
};

class GalleryServiceTest : public testsupport::GalleryServiceFixture {
protected:
    void SetUp() override
    {
        startService(seedArguments());
        // A fatal failure or a skip inside startService only leaves that function, so it has to be
        // asked for here; going on would use a service that is not running.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(seedGallery(200, 4));
        client = std::make_unique<RestClientHarness>(service->baseUrl());
        // The address is known only once the service runs, so the configuration is written per
        // case. jsonText supplies the quotes of each value, which is why none stand around it in
        // the pieces here.
        client->storage.writeBundleFile(
            qz::api::CONFIG_FILE, "{\"base-url\": " + jsonText(service->baseUrl()) +
                                      ", \"handshake-salt\": " + jsonText(service::defaultHandshakeSalt()) +
                                      ", \"kivid-passphrase\": " + jsonText(service::defaultKividPassphrase()) + "}");
        client->newRun();
        ASSERT_EQ(client->login(), qz::api::AuthStatus::Authorized);
        // The gallery is one object for the whole program, so the search and history of an earlier
        // case would otherwise shape this one's requests.
        gallery().search = GallerySearch();
        gallery().history.clear();
        gallery().setAdapter(&adapter);
        // A second player beside the client under test: it asks the service directly, which gives
        // the expected orders without going through the browser.
        visitor = newPlayer();
    }

    void TearDown() override
    {
        // The adapter is a member of the fixture and dies with it, while the gallery lives on, so
        // it must be let go here. GoogleTest runs this also after a SetUp that failed or skipped.
        gallery().releaseAdapter(&adapter);
        gallery().search = GallerySearch();
        gallery().history.clear();
    }

    static Gallery& gallery() { return Gallery::getInstance(); }

    // Runs the client until nothing is waiting or in flight (pages and thumbnails).
    void runIdle()
    {
        Api* api = Api::getInstance();
        // The limit turns a client that never settles into a failed expectation instead of a test
        // run that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            api->update();
            qz::api::RequestCoordinator& coordinator = api->getCoordinator();
            // Both counts have to be zero: a request still waiting its turn is pending and not yet
            // in flight, and a delivered page brings thumbnail requests of its own.
            if (coordinator.inFlightCount() == 0 && coordinator.pendingCount() == 0) {
                // One more pass after the counts reach zero, so that anything left over for the
                // next update is handled before the test reads the adapter.
                api->update();
                return;
            }
            // Transfers end on threads of their own and are collected in order.
            if (coordinator.waitForFinishedTransfer(std::chrono::milliseconds(100)))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the client did not settle";
    }

    // One page through the browser; the ids it delivered.
    std::vector<std::string> page(int32_t first, int32_t count)
    {
        // Taken before the request, so that a page that never comes is not mistaken for the one
        // before it: the return below then gives an empty list instead of the old ids.
        const size_t before = adapter.pages.size();
        gallery().requestPage(first, count);
        runIdle();
        EXPECT_EQ(adapter.pages.size(), before + 1) << "from " << first;
        return adapter.pages.size() > before ? adapter.lastPageIds() : std::vector<std::string>();
    }

    // Every result of the current search through pages of 24.
    std::vector<std::string> allPages(int total)
    {
        std::vector<std::string> ids;
        // The total comes from the service's own list, so no request starts past the end. For 200
        // the starts are 0, 24 and so on to 192, nine pages with 8 worlds in the last; for 50 they
        // are 0, 24 and 48.
        for (int first = 0; first < total; first += 24) {
            const std::vector<std::string> got = page(first, 24);
            ids.insert(ids.end(), got.begin(), got.end());
        }
        return ids;
    }

    // Held by pointer because it needs the service's address, which exists only after
    // startService.
    std::unique_ptr<RestClientHarness> client;
    std::unique_ptr<testsupport::ServiceClient> visitor;
    RecordingAdapter adapter;
};

TEST_P(GalleryServiceTest, SearchesSortsAndFiltersGiveTheServicesOrder)
{
    // Each case states one search twice: sort, tags and term as the browser's fields, and body as
    // the request the visitor sends for it. The two must mean the same, or the orders compared
    // below belong to different searches.
    struct Case {
        const char* what;
        int32_t sort;
        std::set<int32_t> tags;
        std::string term;
        std::string body;
        int expected;
    };
    // The rows pair the numbers with the service's words: sort 1 is hot, 2 is new, 3 is top, and 0
    // sends no sort with a text search; tags 0, 3, 4 and 7 are pixelart, game, music and laser.
    // The last two columns of a row are the direct request and how many worlds it must find.
    const std::vector<Case> cases = {
        {"newest", 2, {}, "", R"({"sort":"new","difficulty":"all"})", 200},
        {"top rated", 3, {}, "", R"({"sort":"top","difficulty":"all"})", 200},
        {"most played", 1, {}, "", R"({"sort":"hot","difficulty":"all"})", 200},
        {"text", 0, {}, "castle", R"({"term":"castle","difficulty":"all"})", 40},
        {"tag game", 3, {3}, "", R"({"sort":"top","tags":["game"],"difficulty":"all"})", 40},
        {"two tags", 2, {0, 4}, "", R"({"sort":"new","tags":["pixelart","music"],"difficulty":"all"})", 0},
        {"text and tag", 0, {7}, "castle", R"({"term":"castle","tags":["laser"],"difficulty":"all"})", 0},
    };
    for (const Case& c : cases) {
        gallery().search = GallerySearch();
        gallery().search.sort = c.sort;
        gallery().search.tags = c.tags;
        gallery().search.term = c.term;
        const std::vector<std::string> expected = serviceOrder(*visitor, "/world/search", c.body, 200);
        // Checking the count as well keeps a search that wrongly finds nothing from passing as two
        // equal empty lists.
        EXPECT_EQ(int(expected.size()), c.expected) << c.what;
        // The adapter keeps collecting over the whole loop, so states of the previous case must go
        // before this one is judged.
        adapter.states.clear();
        if (expected.empty()) {
            // Asked directly instead of through page(), which insists that a page arrives; here
            // the one state NO_RESULT is what counts.
            gallery().requestPage(0, 24);
            runIdle();
            EXPECT_EQ(adapter.states, std::vector<int32_t>{Gallery::NO_RESULT}) << c.what;
            continue;
        }
        // Comparing the vectors checks the order as well as the members, across the seams between
        // pages.
        EXPECT_EQ(allPages(int(expected.size())), expected) << c.what;
        EXPECT_TRUE(adapter.states.empty()) << c.what;
    }

    // The author filter: one player's worlds, as the service lists them.
    const std::string author = seeded[1].author;
    // A fresh search drops the term and tags the last case left, so the author alone narrows the
    // list.
    gallery().search = GallerySearch();
    gallery().search.sort = 2;
    gallery().search.author = author;
    const std::vector<std::string> theirs =
        serviceOrder(*visitor, "/world/getfromuser", "{\"term\":" + jsonText(author) + ",\"sort\":\"new\"}", 200);
    // 200 worlds shared out among four players make 50 each; the paging below relies on that
    // total.
    ASSERT_EQ(theirs.size(), 50u);
    const std::vector<std::string> got = allPages(50);
    EXPECT_EQ(got, theirs);
    // Looks at the last page only, which starts at index 48 and holds the final two worlds.
    for (const WorldModel& world : adapter.pages.back()) EXPECT_EQ(world.getAccountId(), author) << world.getTitle();
}

TEST_P(GalleryServiceTest, PagingForwardAndBackOverAllWorldsShowsEachOnceWithItsThumbnail)
{
    gallery().search.sort = 2;
    std::map<int, std::string> byIndex;
    // A multiset keeps repeats, so a world delivered twice shows up as a difference between its
    // size and that of the set built from it.
    std::multiset<std::string> seen;
    int first = 0;
    for (; first < 200; first += 24) {
        const std::vector<std::string> ids = page(first, 24);
        // The page from 192 has only 8 worlds left: min(24, 200 - 192).
        EXPECT_EQ(int(ids.size()), std::min(24, 200 - first));
        for (size_t k = 0; k < ids.size(); ++k) {
            // Stored by position in the whole list, not in the page, so the way back can be
            // compared index by index.
            byIndex[first + int(k)] = ids[k];
            seen.insert(ids[k]);
        }
    }
    // After nine pages first is 216, beyond the last index 199. page() itself still expects this
    // request to close a page, if one without worlds.
    EXPECT_TRUE(page(first, 24).empty() || adapter.states.back() == Gallery::NO_RESULT);
    ASSERT_EQ(seen.size(), 200u);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 200u) << "every world once";
    for (const testsupport::GalleryServiceFixture::SeededWorld& world : seeded) EXPECT_EQ(seen.count(world.id), 1u);

    // Every world was delivered in the "Online" folder with its picture in storage.
    EXPECT_EQ(adapter.thumbnails.size(), 200u);
    for (const std::vector<WorldModel>& delivered : adapter.pages) {
        for (const WorldModel& world : delivered) {
            EXPECT_EQ(world.getFolder(), Gallery::ONLINE_FOLDER);
            bool failed = false;
            // The seeded picture carries its world's title, so a picture stored under another
            // world's path would be noticed.
            EXPECT_EQ(fs::readFileFromStorage(world.getThumbnailPath(), failed),
                      "\x89PNG shared picture of " + world.getTitle());
        }
    }

    // Back, from the end to the start: the same world at every index, no thumbnail again.
    adapter.thumbnails.clear();
    // Starts at 192, the first index of the last forward page, so both directions cut the list at
    // the same places. The signed counter lets the loop end at -24.
    for (int start = 192; start >= 0; start -= 24) {
        const std::vector<std::string> ids = page(start, 24);
        for (size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(ids[k], byIndex[start + int(k)]) << start + int(k);
    }
    EXPECT_TRUE(adapter.thumbnails.empty()) << "pictures of other players already in storage are kept";
}

TEST_P(GalleryServiceTest, ANewerPageCancelsTheOneInFlightAndFailuresGiveTheirStates)
{
    gallery().search.sort = 2;
    gallery().requestPage(0, 24);
    // Kept in hand because the gallery moves on to another request, and this one is still
    // questioned afterwards.
    const qz::api::RequestPtr first = gallery().getRequest();
    gallery().requestPage(48, 24);
    // Cancelled within requestPage itself: no update has run in between.
    EXPECT_TRUE(first->isCancelled());
    EXPECT_TRUE(gallery().isBusy());
    runIdle();
    ASSERT_EQ(adapter.pages.size(), 1u) << "only the second page arrives";
    const std::vector<std::string> expected =
        serviceOrder(*visitor, "/world/search", R"({"sort":"new","difficulty":"all"})", 200);
    // The end iterator is exclusive, so this is the 24 worlds at indices 48 to 71.
    EXPECT_EQ(adapter.lastPageIds(), std::vector<std::string>(expected.begin() + 48, expected.begin() + 72));
    EXPECT_FALSE(gallery().isBusy());

    // Detaching cancels the page; answers without a screen are dropped.
    gallery().requestPage(0, 24);
    const qz::api::RequestPtr dropped = gallery().getRequest();
    gallery().releaseAdapter(&adapter);
    EXPECT_TRUE(dropped->isCancelled());
    runIdle();
    EXPECT_EQ(adapter.pages.size(), 1u);
    // Attached again, or the states of the failures below would not reach the recorder.
    gallery().setAdapter(&adapter);

    // A bad search is answered with an HTTP error: state 3.
    gallery().search.difficulty = 99;
    gallery().requestPage(0, 24);
    runIdle();
    // Exactly one state in the whole case so far, which also shows that neither cancelled page
    // reported one.
    EXPECT_EQ(adapter.states, std::vector<int32_t>{Gallery::SERVER_ERROR});

    // The service gone: state 2.
    gallery().search.difficulty = 0;
    service.reset();
    gallery().requestPage(0, 24);
    runIdle();
    // The list still holds the state of the bad search, so the new one is the second.
    ASSERT_EQ(adapter.states.size(), 2u);
    EXPECT_EQ(adapter.states.back(), Gallery::CONNECTION_LOST);
}

TEST_P(GalleryServiceTest, AWorldsMapDownloadsAsItWasShared)
{
    // The term is lower case and the title is not, so the match also needs a search that ignores
    // case; the number narrows it to a single world.
    gallery().search.term = "castle 015";
    gallery().search.sort = 0;
    const std::vector<std::string> ids = page(0, 24);
    ASSERT_EQ(ids.size(), 1u);
    const WorldModel world = adapter.pages.back().front();
    const std::string& blob = world.getMapFile();
    // The map's name is split at its last slash: what precedes it is the folder asked for on the
    // service, what follows is the file name. For "a/b" that gives "a" and "b".
    const size_t slash = blob.rfind('/');
    ASSERT_NE(slash, std::string::npos) << blob;
    auto download = Api::call<qz::api::requests::files::GetFileFromUser>(blob.substr(0, slash), blob.substr(slash + 1),
                                                                         world.getMapPath(), nullptr);
    ASSERT_TRUE(client->runUntilDone(download));
    EXPECT_EQ(download->state, qz::api::ApiRequest::OK);
    // Only the file name is kept locally, under the gallery's folder; the service's folder does
    // not appear in the path.
    EXPECT_EQ(world.getMapPath(), "Online/" + blob.substr(slash + 1));
    bool failed = false;
    EXPECT_EQ(fs::readFileFromStorage(world.getMapPath(), failed), "shared map of Castle 015");
}

INSTANTIATE_SERVICE_BACKENDS(GalleryServiceTest);

} // namespace
