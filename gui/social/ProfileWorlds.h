#pragma once
// Where a player profile gets the worlds its author has shared. The profile screen talks to a
// ProfileWorldsFeed through a small view interface (what the gallery browser tells the screens
// that show its pages): worlds one by one, their thumbnails once stored, the end of a page, and
// a state when the search failed. The game's feed is set at launch; until one is set the
// profile uses UserWorldsFeed, which asks the service for the author's worlds itself (new
// worlds first) and stores their thumbnails in the storage folder "Online".
//
// Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/api/Request.h"
#include "world/WorldModel.h"

namespace qz::tools {
class JSONNode;
}

class ProfileWorldsView {
public:
    // States of onGalleryState.
    static constexpr int32_t STATE_NO_RESULT = 1;
    static constexpr int32_t STATE_CONNECTION_LOST = 2;
    static constexpr int32_t STATE_ERROR = 3;

    virtual ~ProfileWorldsView() = default;
    virtual void addWorld(const WorldModel& world) = 0;
    virtual void onThumbnailReady(const WorldModel& world) = 0;
    // A page has been handed over completely.
    virtual void onPageReceived() = 0;
    virtual void onGalleryState(int32_t state) = 0;
};

class ProfileWorldsFeed {
public:
    virtual ~ProfileWorldsFeed() = default;
    // The feed reports to this view (one at a time) until released.
    virtual void attach(ProfileWorldsView* view) = 0;
    virtual void release(ProfileWorldsView* view) = 0;
    // Saves the current search and starts a search of one author's worlds, new first.
    virtual void startAuthorSearch(const std::string& authorId) = 0;
    // Worlds [from, from + count) of the current search.
    virtual void requestPage(int32_t from, int32_t count) = 0;
    virtual bool isBusy() const = 0;
    // The search saved by startAuthorSearch becomes current again.
    virtual void restoreSearch() = 0;

    // The game's feed (UserWorldsFeed until set; set(nullptr) goes back to it).
    static ProfileWorldsFeed& get();
    static void set(ProfileWorldsFeed* feed);
};

// The service's "/world/getfromuser" pages of one author. Thumbnails are fetched into the
// folder "Online" (a file already there is used as it is).
class UserWorldsFeed : public ProfileWorldsFeed {
public:
    UserWorldsFeed() = default;
    ~UserWorldsFeed() override;

    void attach(ProfileWorldsView* view) override;
    void release(ProfileWorldsView* view) override;
    void startAuthorSearch(const std::string& authorId) override;
    void requestPage(int32_t from, int32_t count) override;
    bool isBusy() const override { return busy; }
    void restoreSearch() override;

    const std::string& getAuthor() const { return author; }

    // The worlds of one answer's "hits", each set to the folder "Online"; records that are no
    // world (no map) are left out.
    static std::vector<WorldModel> readHits(const qz::tools::JSONNode* answer);

private:
    void onPage(const qz::api::RequestPtr& request, int32_t status);
    void fetchThumbnail(const WorldModel& world);
    void cancelAll();

    ProfileWorldsView* view = nullptr;
    std::string author;
    std::vector<std::string> savedAuthors;
    bool busy = false;
    qz::api::RequestPtr pageRequest;
    std::vector<qz::api::RequestPtr> thumbnailRequests;
    // Each page and picture answer checks it, so that nothing reaches a feed that went away.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
