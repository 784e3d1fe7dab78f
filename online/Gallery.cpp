/*
 * Turns the current search into a page request and feeds the answer to the attached adapter.
 * requestPage picks the request type and remembers it; onSearchResponse drops answers that are out
 * of date, then unpacks the worlds, asks for their thumbnails and hands them over. The adapter may
 * detach during a callback or before an answer arrives, so it is tested again at those points.
 */
#include "online/Gallery.h"

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "online/api/Api.h"
#include "online/api/requests/FileRequests.h"
#include "online/requests/SearchWorlds.h"
#include "world/WorldModel.h"

Gallery& Gallery::getInstance()
{
    // Never destroyed: completions may still name it while the program ends.
    static Gallery* instance = new Gallery();
    return *instance;
}

void Gallery::setAdapter(GalleryViewAdapter* view)
{
    if (view == adapter) return;
    adapter = view;
    // Replacing one adapter by another leaves the page in flight, and its worlds then go to the
    // new one.
    if (view == nullptr) cancelRequest();
}

void Gallery::releaseAdapter(GalleryViewAdapter* view)
{
    // A screen that leaves after its successor has attached must not cut the successor off.
    if (view != adapter) return;
    adapter = nullptr;
    cancelRequest();
}

void Gallery::cancelRequest()
{
    if (!request) return;
    // A cancelled request never reaches onSearchResponse, so busy has to be cleared here.
    request->cancel();
    busy = false;
    request.reset();
}

void Gallery::requestPage(int32_t first, int32_t count)
{
    if (request && !request->isDone()) cancelRequest();
    if (!search.quest) {
        auto done = [this](const qz::api::RequestPtr& answered, const qz::api::Response& response) {
            onSearchResponse(answered, response);
        };
        // An author takes precedence: the term and the difficulty are not sent with this request.
        if (!search.author.empty()) {
            request =
                qz::api::Api::call<qz::api::GetUserWorlds>(search.author, search.tags, search.sort, first, count, done);
        } else {
            request = qz::api::Api::call<qz::api::SearchWorlds>(search.tags, search.sort, search.difficulty,
                                                                search.term, first, count, done);
        }
    }
    busy = true;
}

void Gallery::onSearchResponse(const qz::api::RequestPtr& answered, const qz::api::Response& response)
{
    // A page that is no longer the current one (a newer page was asked for) is dropped.
    if (request && answered && answered != request) return;
    request.reset();
    auto* page = dynamic_cast<qz::api::ApiRequest*>(answered.get());
    const bool ok = page != nullptr && page->state.load() == qz::api::ApiRequest::OK;
    if (!ok) {
        // Status 0 gives CONNECTION_LOST. Any other status gives SERVER_ERROR, even 200 when the
        // request's state is not OK.
        if (adapter != nullptr) adapter->onGalleryState(response.status != 0 ? SERVER_ERROR : CONNECTION_LOST);
        busy = false;
        return;
    }
    const qz::tools::JSONNode* answer = page->response.get();
    if (adapter != nullptr && answer != nullptr && answer->isObject()) {
        const qz::tools::JSONNode* total = answer->contains_node_at_key("total") ? answer->get("total") : nullptr;
        const qz::tools::JSONNode* hits = answer->contains_node_at_key("hits") ? answer->get("hits") : nullptr;
        // A missing or non-numeric total counts as 0 and is reported as no result, whatever hits
        // contains.
        const double count = total != nullptr && total->isNumber() ? total->as_double() : 0.0;
        if (count < 1.0) {
            // busy stays set until the next page request.
            adapter->onGalleryState(NO_RESULT);
            return;
        }
        if (hits != nullptr && hits->isArray()) {
            for (const qz::tools::JSONNode* hit : hits->as_array()) {
                WorldModel world;
                world.deserialize(hit);
                world.setFolder(search.quest ? QUESTS_FOLDER : ONLINE_FOLDER);
                fetchThumbnail(world);
                // The adapter may detach while worlds are handed over (a cell opens a popup).
                if (adapter == nullptr) break;
                adapter->addWorld(world);
            }
        }
        if (adapter != nullptr) adapter->onPageReceived();
    }
    busy = false;
}

void Gallery::fetchThumbnail(const WorldModel& world)
{
    const std::string target = world.getThumbnailPath();
    if (target.empty()) return;
    // Another player's picture is fetched once and then reused from storage, without an
    // onThumbnailReady call; the current user's own is fetched each time.
    if (!world.isOwnedByCurrentUser() && fs::existsInStorage(target)) return;
    const std::string& image = world.getThumbnail();
    const size_t slash = image.rfind('/');
    // Split at the last slash: "u42/w7.png" gives "u42" and "w7.png", while "w7.png", "/w7.png"
    // and "u42/" are refused because one half would be empty.
    if (slash == std::string::npos || slash == 0 || slash + 1 >= image.size()) {
        qz::tools::log("[Gallery::fetchThumbnail] the world \"%s\" names no stored picture", world.getId().c_str());
        return;
    }
    // The caller's world is a loop variable that is gone when the answer arrives, so the
    // completion holds its own copy.
    const WorldModel copy = world;
    qz::api::Api::call<qz::api::requests::files::GetFileFromUser>(
        image.substr(0, slash), image.substr(slash + 1), target,
        [this, copy](const qz::api::RequestPtr&, const qz::api::Response& response) {
            if (adapter != nullptr && response.status == 200) adapter->onThumbnailReady(copy);
        });
}

void Gallery::addTag(int32_t tag)
{
    search.tags.insert(tag);
}

void Gallery::pushSearch()
{
    history.push_back(search);
    // Tags and difficulty are left as they are, so the next search stays within them;
    // pushAndResetSearch drops those too.
    search.sort = 3;
    search.term.clear();
    search.author.clear();
    search.quest = false;
}

void Gallery::pushAndResetSearch()
{
    history.push_back(search);
    search = GallerySearch();
}
