// The online gallery's grid over 2,000 shared worlds: one frame of a player scrolling down
// and back up through all of them, with pages of 24 delivered through the gallery browser as
// the grid reaches its edges, cells refilled as they recycle, thumbnails loaded from storage
// for half of the worlds and the small hourglass (and a queued download) for the other half.
// The window of worlds held stays bounded by the trimming; its largest size is reported as
// the counter "held". Headless director (no GL): the cost measured is the gallery's and the
// grid's update, not drawing. Run from anywhere; it finds GameResources/ through the source
// folder and writes to a throw-away storage folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cocos2d.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/online/WorldsGallery.h"
#include "gui/widgets/KRVScrollView.h"
#include "online/Gallery.h"
#include "online/OnlineManager.h"
#include "online/api/ApiRequest.h"
#include "online/requests/SearchWorlds.h"

using namespace cocos2d;

namespace {

constexpr int kWorlds = 2000;

class BenchScene : public BaseScene {
public:
    const std::string& layoutName() override
    {
        static const std::string name = "EmptyScene";
        return name;
    }
    void customAction(const ActionParams&) override {}
};

class LoggedIn : public OnlineManager {
public:
    bool isLoggedIn() const override { return true; }
};

std::string pageJson(int first, int count)
{
    std::string hits;
    for (int n = first; n < first + count && n < kWorlds; ++n) {
        const std::string id = "world" + std::to_string(n);
        if (!hits.empty()) hits += ",";
        hits += "{\"id\":\"" + id + "\",\"title\":\"Shared world " + std::to_string(n) + "\",\"image\":\"author/" + id +
                ".png\",\"blob\":\"author/" + id + ".map\",\"kivid\":\"author\"" +
                ",\"rating\":" + std::to_string(n % 6) + ",\"timestamp\":" + std::to_string(1000 + n) + "}";
    }
    return "{\"result\":true,\"total\":" + std::to_string(kWorlds) + ",\"hits\":[" + hits + "]}";
}

// The page the gallery asked for, answered as the service would.
void answerPage()
{
    Gallery& gallery = Gallery::getInstance();
    const qz::api::RequestPtr request = gallery.getRequest();
    auto* page = dynamic_cast<qz::api::SearchWorlds*>(request.get());
    if (page == nullptr) return;
    bool error = false;
    page->response.reset(qz::tools::JSONNode::parse(pageJson(page->from, page->size), &error));
    page->state = qz::api::ApiRequest::OK;
    gallery.onSearchResponse(request, qz::api::Response(200, ""));
}

void prepareStorage()
{
    static bool done = false;
    if (done) return;
    done = true;
    static char storage[] = "/tmp/pixelworld-bench-gallery-XXXXXX";
    if (::mkdtemp(storage) == nullptr) return;
    ::setenv("QZ_STORAGE_ROOT", storage, 1);
    ::setenv("QZ_STEAM_ID", "42", 1);
    // Half the worlds have their picture in storage already.
    bool failed = false;
    const std::string picture = fs::readFileFromBundle(
        std::string(BENCH_SOURCE_DIR) + "/GameResources/Graphics/MenuWorlds/DefaultThumbnail.png", failed);
    for (int n = 0; n < kWorlds; n += 2) fs::writeFileToStorage(picture, "Online/world" + std::to_string(n) + ".png");
}

void BM_GalleryScrollFrame(benchmark::State& state)
{
    qz::tools::setLogSink([](const char*, std::size_t, void*) {}, nullptr);
    prepareStorage();
    static LoggedIn online;
    OnlineManager::setInstance(&online);
    Director::destroyInstance();
    Director* director = Director::getInstance();
    auto* view = GLViewImpl::createHeadless("bench", Size(1152, 648));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1152, 648, ResolutionPolicy::FIXED_HEIGHT);
    FileUtils::getInstance()->addSearchPath(BENCH_SOURCE_DIR);
    FileUtils::getInstance()->addSearchPath(std::string(BENCH_SOURCE_DIR) + "/GameResources/GUI");
    Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
    auto* scene = BaseScene::createScene<BenchScene>();
    director->runWithScene(scene);
    director->stepFrame(1.0f / 60.0f);
    Gallery::getInstance().search = GallerySearch();
    WorldsGallery* gallery = WorldsGallery::create(1);
    scene->getPopupStack().push(gallery);
    director->stepFrames(60, 1.0f / 60.0f);
    answerPage();

    KRVScrollView* grid = gallery->getGrid();
    const float pitch = grid->getCellSize().height + grid->spacingY;
    // Down at ten rows a second... a few rows a frame; then back up.
    float direction = 1.0f;
    size_t held = 0;
    int32_t reached = 0;
    int trips = 0;
    for (auto _ : state) {
        grid->scrollBy(0.0f, direction * pitch * 0.5f);
        director->stepFrame(1.0f / 60.0f);
        if (Gallery::getInstance().isBusy()) answerPage();
        held = std::max(held, gallery->getLoadedWorlds().size());
        const int32_t last = gallery->lastLoadedIndex();
        const int32_t first = gallery->firstLoadedIndex();
        reached = std::max(reached, last);
        if (direction > 0 && last >= kWorlds - 1 && !gallery->hasMoreAfter()) direction = -1.0f;
        if (direction < 0 && first <= 0) {
            direction = 1.0f;
            ++trips;
        }
    }
    state.counters["held"] = double(held);
    state.counters["worlds"] = kWorlds;
    // The last result shown, and the trips down and back up again.
    state.counters["reached"] = double(reached);
    state.counters["trips"] = double(trips);
    OnlineManager::setInstance(nullptr);
    Director::destroyInstance();
}
BENCHMARK(BM_GalleryScrollFrame)->Unit(benchmark::kMicrosecond)->Iterations(4000);

} // namespace
