#include "gui/social/ProfileWorlds.h"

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
    ProfileWorldsFeed* feed = installedWorldsFeed();
    return feed != nullptr ? *feed : GalleryWorldsFeed::getInstance();
}

void ProfileWorldsFeed::set(ProfileWorldsFeed* feed)
{
    installedWorldsFeed() = feed;
}

GalleryWorldsFeed& GalleryWorldsFeed::getInstance()
{
    // Never destroyed, like the browser it adapts.
    static GalleryWorldsFeed* feed = new GalleryWorldsFeed();
    return *feed;
}

void GalleryWorldsFeed::attach(ProfileWorldsView* newView)
{
    view = newView;
    Gallery::getInstance().setAdapter(this);
}

void GalleryWorldsFeed::release(ProfileWorldsView* oldView)
{
    if (view != oldView) return;
    view = nullptr;
    Gallery::getInstance().releaseAdapter(this);
}

void GalleryWorldsFeed::startAuthorSearch(const std::string& authorId)
{
    Gallery& gallery = Gallery::getInstance();
    gallery.pushAndResetSearch();
    ++pushedSearches;
    gallery.search.sort = kAuthorNewFirst;
    gallery.search.author = authorId;
}

void GalleryWorldsFeed::requestPage(int32_t from, int32_t count)
{
    Gallery::getInstance().requestPage(from, count);
}

bool GalleryWorldsFeed::isBusy() const
{
    return Gallery::getInstance().isBusy();
}

void GalleryWorldsFeed::restoreSearch()
{
    // Every author search this profile started goes (a profile asked for again starts another);
    // a profile that never started one (opened offline) leaves the browser's search and history
    // alone: they belong to the gallery below it.
    Gallery& gallery = Gallery::getInstance();
    for (; pushedSearches > 0; --pushedSearches) {
        if (gallery.history.empty()) {
            // The search text and tags stay.
            gallery.search.sort = GallerySearch().sort;
            gallery.search.difficulty = 0;
            gallery.search.author.clear();
            gallery.search.quest = false;
            continue;
        }
        gallery.search = gallery.history.back();
        gallery.history.pop_back();
    }
}

void GalleryWorldsFeed::addWorldJson(const qz::tools::JSONNode* record)
{
    if (record == nullptr) return;
    WorldModel world;
    world.deserialize(record);
    addWorld(world);
}

void GalleryWorldsFeed::addWorld(const WorldModel& world)
{
    if (view != nullptr) view->addWorld(world);
}

void GalleryWorldsFeed::onThumbnailReady(const WorldModel& world)
{
    if (view != nullptr) view->onThumbnailReady(world);
}

void GalleryWorldsFeed::onPageReceived()
{
    if (view != nullptr) view->onPageReceived();
}

void GalleryWorldsFeed::onGalleryState(int32_t state)
{
    if (view != nullptr) view->onGalleryState(state);
}
