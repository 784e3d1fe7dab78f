#include "gui/social/ProfileWorlds.h"

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "online/api/Api.h"
#include "online/api/ApiRequest.h"
#include "online/api/requests/FileRequests.h"
#include "online/requests/SearchWorlds.h"
#include "gui/online/WorldsGallery.h"

namespace {

// The gallery category "new first" of the service's searches.
constexpr int32_t kAuthorNewFirst = 2;

ProfileWorldsFeed*& installedWorldsFeed()
{
    static ProfileWorldsFeed* feed = nullptr;
    return feed;
}

} // namespace

ProfileWorldsFeed& ProfileWorldsFeed::get()
{
    static UserWorldsFeed fallback;
    ProfileWorldsFeed* feed = installedWorldsFeed();
    return feed != nullptr ? *feed : fallback;
}

void ProfileWorldsFeed::set(ProfileWorldsFeed* feed)
{
    installedWorldsFeed() = feed;
}

UserWorldsFeed::~UserWorldsFeed()
{
    cancelAll();
}

void UserWorldsFeed::cancelAll()
{
    if (pageRequest) pageRequest->cancel();
    pageRequest.reset();
    for (const auto& request : thumbnailRequests) request->cancel();
    thumbnailRequests.clear();
    busy = false;
}

void UserWorldsFeed::attach(ProfileWorldsView* newView)
{
    view = newView;
}

void UserWorldsFeed::release(ProfileWorldsView* oldView)
{
    if (view != oldView) return;
    view = nullptr;
    cancelAll();
}

void UserWorldsFeed::startAuthorSearch(const std::string& authorId)
{
    savedAuthors.push_back(author);
    author = authorId;
}

void UserWorldsFeed::restoreSearch()
{
    if (savedAuthors.empty()) {
        author.clear();
        return;
    }
    author = savedAuthors.back();
    savedAuthors.pop_back();
}

void UserWorldsFeed::requestPage(int32_t from, int32_t count)
{
    if (pageRequest) pageRequest->cancel();
    busy = true;
    std::weak_ptr<bool> token = alive;
    pageRequest = qz::api::Api::call<qz::api::GetUserWorlds>(
        author, std::set<int32_t>(), kAuthorNewFirst, from, count,
        [this, token](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            if (!token.expired()) onPage(request, response.status);
        });
}

std::vector<WorldModel> UserWorldsFeed::readHits(const qz::tools::JSONNode* answer)
{
    std::vector<WorldModel> worlds;
    const qz::tools::JSONNode* hits = answer != nullptr && answer->isObject() ? answer->get("hits") : nullptr;
    if (hits == nullptr || !hits->isArray()) return worlds;
    for (const qz::tools::JSONNode* hit : hits->as_array()) {
        if (hit == nullptr || !hit->isObject()) continue;
        WorldModel world;
        world.deserialize(hit);
        world.setFolder(WorldsGallery::ONLINE_FOLDER);
        if (world.getMapFile().empty() || world.getId().empty()) {
            qz::tools::log("[UserWorldsFeed] a shared world without a map or an id is left out");
            continue;
        }
        worlds.push_back(std::move(world));
    }
    return worlds;
}

void UserWorldsFeed::onPage(const qz::api::RequestPtr& request, int32_t status)
{
    busy = false;
    if (request == pageRequest) pageRequest.reset();
    auto* search = dynamic_cast<qz::api::SearchWorlds*>(request.get());
    if (view == nullptr || search == nullptr) return;
    if (status != 200 || search->errorCode != 0) {
        view->onGalleryState(status == 0 ? ProfileWorldsView::STATE_CONNECTION_LOST : ProfileWorldsView::STATE_ERROR);
        return;
    }
    const std::vector<WorldModel> worlds = readHits(search->response.get());
    if (worlds.empty()) {
        view->onGalleryState(ProfileWorldsView::STATE_NO_RESULT);
        return;
    }
    for (const WorldModel& world : worlds) view->addWorld(world);
    view->onPageReceived();
    for (const WorldModel& world : worlds) fetchThumbnail(world);
}

void UserWorldsFeed::fetchThumbnail(const WorldModel& world)
{
    const std::string target = world.getThumbnailPath();
    const std::string& entry = world.getThumbnail();
    const size_t slash = entry.find_last_of('/');
    if (target.empty() || slash == std::string::npos || slash == 0) return;
    if (fs::existsInStorage(target)) {
        if (view != nullptr) view->onThumbnailReady(world);
        return;
    }
    std::weak_ptr<bool> token = alive;
    auto request = qz::api::Api::call<qz::api::requests::files::GetFileFromUser>(
        entry.substr(0, slash), entry.substr(slash + 1), target, true,
        [this, token, world](const qz::api::RequestPtr& done, const qz::api::Response&) {
            if (token.expired()) return;
            std::erase(thumbnailRequests, done);
            auto* file = dynamic_cast<qz::api::ApiRequest*>(done.get());
            if (view != nullptr && file != nullptr && file->state == qz::api::ApiRequest::OK)
                view->onThumbnailReady(world);
        });
    thumbnailRequests.push_back(request);
}
