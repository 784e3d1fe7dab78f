#pragma once
// Where a player profile gets the worlds its author has shared. The profile screen talks to a
// ProfileWorldsFeed through a small view interface (what the gallery browser tells the screens
// that show its pages): worlds one by one, their thumbnails once stored, the end of a page, and
// a state when the search failed. The game's feed is the gallery browser's (GalleryWorldsFeed,
// installed at launch); tests install feeds of their own.
//
// Everything runs on the main thread.

#include <cstdint>
#include <string>

#include "online/Gallery.h"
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

    // The installed feed (GalleryWorldsFeed until set; set(nullptr) goes back to it).
    static ProfileWorldsFeed& get();
    static void set(ProfileWorldsFeed* feed);
};

// The game's feed: the gallery browser's search of one author. The feed is the browser's
// adapter while a profile is attached and hands the browser's worlds, thumbnails and states on
// to the profile; the author search is pushed on the browser's history and restored from it, so
// a gallery opened under the profile gets its own search back.
class GalleryWorldsFeed : public ProfileWorldsFeed, private GalleryViewAdapter {
public:
    static GalleryWorldsFeed& getInstance();

    void attach(ProfileWorldsView* view) override;
    void release(ProfileWorldsView* view) override;
    void startAuthorSearch(const std::string& authorId) override;
    void requestPage(int32_t from, int32_t count) override;
    bool isBusy() const override;
    void restoreSearch() override;

private:
    void addWorldJson(const qz::tools::JSONNode* record) override;
    void addWorld(const WorldModel& world) override;
    void onThumbnailReady(const WorldModel& world) override;
    void onPageReceived() override;
    void onGalleryState(int32_t state) override;

    ProfileWorldsView* view = nullptr;
    // Author searches started and not restored yet.
    int32_t pushedSearches = 0;
};
