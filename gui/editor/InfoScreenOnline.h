#pragma once
// The world popup for a world another player made: its picture, name, description, author
// (name, then avatar once the social service sends them), rating, tag icons and "top" tag, and
// the actions Reload, Rate, the author's profile, the online gallery and (outside the
// platformer and puzzle modes) New, Share and Clone. Clone keeps a copy among the player's
// own worlds: a remake naming where it came from, or a plain copy of a world of the player's own.

#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/editor/WorldInfoPopup.h"
#include "world/WorldModel.h"

class InfoScreenOnline : public WorldInfoPopup, public qz::tools::GlobalListener {
public:
    static const std::string LAYOUT_NAME;
    static constexpr const char* AVATAR_ICON = "center/MainPanel/ButtonUser/ContainerAvatar/Icon";
    // Posted by the world saves' writer once a clone's thumbnail is written (or could not be).
    static constexpr const char* THUMBNAIL_WRITTEN_EVENT = "info_online_thumbnail_written";

    static InfoScreenOnline* create();
    InfoScreenOnline();
    ~InfoScreenOnline() override;

    const std::string& layoutName() override;
    void setup() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The social service's answers about a player: shown only when they concern this world's
    // author.
    void onProfileReceived(const std::string& userId, bool success, const std::string& nickname, bool isAuthor);
    void onAvatarReceived(const std::string& userId, cocos2d::Node* avatar);

    // ---- actions ----
    void onOnlineWorlds();
    void onReload();
    void onRate();
    void onNew();
    void onShare();
    void onClone();
    void onUser();
    void cloneWorld();
    // The copy written under its title in the worlds folder; overwriting replaces the local
    // world of that title, keeping its id and raising its time stamp and revision.
    void saveWorld(bool overwriting);

    // A player id as the social service names its files ("__" becomes "-").
    static std::string sanitizeUserId(const std::string& id);

private:
    void showAvatarLoading();
    // Queues the clone's picture (a copy of the preview's pixels) to be encoded and written on
    // the world saves' writer, after the clone's own files; the number of the write, 0 when
    // there is no picture to write.
    int queueThumbnail();
    // The clone is on disk with its picture (or without one): the popups close.
    void finishClone();
    // Puts the board's record back as it was before a clone that could not be written.
    void restoreBeforeClone();

    bool authorFlag = true;
    // While a clone is being written: the board's record and saved-world flag before it, and
    // where the clone's picture goes.
    bool cloning = false;
    WorldModel recordBefore;
    bool loadedBefore = false;
    std::string thumbnailPath;
    // The thumbnail write the popups wait for before they close; 0 when none.
    int awaitedThumbnail = 0;
};
