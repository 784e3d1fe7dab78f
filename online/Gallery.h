#pragma once
// The public gallery's search and result pump. One process-wide browser holds the current
// search (sort, tags, text, author, quest mode, difficulty) and a history of earlier searches,
// asks the service for a range of results, turns each answer's records into worlds, fetches
// their thumbnails into storage, and hands worlds, thumbnails and the outcome of each page to
// the one screen attached as its adapter. Screens attach when they become active and detach
// when they leave. Everything runs on the main thread (completions arrive in Api::update).

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/api/Request.h"

class WorldModel;
namespace qz::tools {
class JSONNode;
}

struct GallerySearch {
    // Gallery category number sent as the sort (1 hot, 2 new, 3 top, ...; 0: no sort).
    int32_t sort = 3;
    std::set<int32_t> tags;
    std::string term;
    // Account id whose worlds are listed; when set the user-worlds request is used.
    std::string author;
    // Quest-world mode: received worlds go to the "Quests" folder and requestPage sends nothing.
    bool quest = false;
    int32_t difficulty = 0;

    bool operator==(const GallerySearch& other) const
    {
        return sort == other.sort && tags == other.tags && term == other.term && author == other.author &&
               quest == other.quest && difficulty == other.difficulty;
    }
};

class GalleryViewAdapter {
public:
    virtual ~GalleryViewAdapter() = default;
    virtual void addWorldJson(const qz::tools::JSONNode* record) = 0;
    // Once per received world, in answer order.
    virtual void addWorld(const WorldModel& world) = 0;
    // The world's thumbnail is in storage now.
    virtual void onThumbnailReady(const WorldModel& world) = 0;
    // After the last world of a successful page with results.
    virtual void onPageReceived() = 0;
    // 1 no result, 2 no answer (connection lost), 3 an HTTP error status.
    virtual void onGalleryState(int32_t state) = 0;
};

class Gallery {
public:
    enum State { NO_RESULT = 1, CONNECTION_LOST = 2, SERVER_ERROR = 3 };
    static constexpr const char* ONLINE_FOLDER = "Online";
    static constexpr const char* QUESTS_FOLDER = "Quests";

    static Gallery& getInstance();
    virtual ~Gallery() = default;

    // Attaching the attached adapter does nothing; attaching null cancels the page in flight.
    void setAdapter(GalleryViewAdapter* view);
    // Only the attached adapter detaches (and cancels the page in flight).
    void releaseAdapter(GalleryViewAdapter* view);
    GalleryViewAdapter* getAdapter() const { return adapter; }

    // Asks for `count` results from absolute index `first`; a page still in flight is cancelled.
    void requestPage(int32_t first, int32_t count);
    void addTag(int32_t tag);
    // Saves the search in the history, then sort 3, no term, no author, no quest mode.
    void pushSearch();
    // Saves the search in the history, then every field back to its default.
    void pushAndResetSearch();

    bool isBusy() const { return busy; }
    const qz::api::RequestPtr& getRequest() const { return request; }

    GallerySearch search;
    std::vector<GallerySearch> history;

    // Page answers (public for tests that hand the browser an answer of their own).
    void onSearchResponse(const qz::api::RequestPtr& answered, const qz::api::Response& response);
    void fetchThumbnail(const WorldModel& world);

private:
    void cancelRequest();

    bool busy = false;
    qz::api::RequestPtr request;
    GalleryViewAdapter* adapter = nullptr;
};
