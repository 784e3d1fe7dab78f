#pragma once
// The event names the screens post and hear, each spelt once. Two buses carry them: the game-event
// outbox (postGameEvent: the story's wait lists and the mission tracker; names made of a prefix
// and a layout, tool or option name) and the named-event notifier (qz::tools::GlobalNotifier).
//
// A name that a layer below the screens already declares is used from there and not repeated
// here: GameMode's ("game_state_saved", "world_loaded", "world_save_succeded",
// "world_save_failed", "undo_redo_world"), GameRender's configuration event, control_events'
// "started_control" and "stopped_control", and EVictoryBehaviour's victory conditions. The names
// here that another layer also spells (it posts or hears them without a declaration the screens
// can include) are checked against it by the screen tests.

#include <string>

namespace screen_events {

// ---- game events the screens post -------------------------------------------------------------
namespace game {
// "open_<layout>" when a popup is pushed, "close_<layout>" when it is popped, "popupOpened_<layout>"
// once its layout is loaded and filled.
inline constexpr const char* OPENED = "open_";
inline constexpr const char* CLOSED = "close_";
inline constexpr const char* LOADED = "popupOpened_";
// "populatedPopup_<layout>": a list popup has filled its list.
inline constexpr const char* POPULATED = "populatedPopup_";
// "selected_<name>": a tool, element, skin, option or eraser was chosen.
inline constexpr const char* SELECTED = "selected_";
// "elementTabSelected_<category>": a tab of the element picker.
inline constexpr const char* ELEMENT_TAB_SELECTED = "elementTabSelected_";
// A brush size chosen ("selected_brush" and the size, a Formatter pattern).
inline constexpr const char* BRUSH_SELECTED = "selected_brush#1";
// A note of the piano editor: octave, note, type and whether it is set (a Formatter pattern).
inline constexpr const char* NOTE_EDITED = "NoteEditor_#1_#2_#3_#4";

inline constexpr const char* ELEMENT_MENU_SELECTED = "elementMenuSelected";
inline constexpr const char* TOOL_MENU_SELECTED = "toolMenuSelected";
inline constexpr const char* CONFIG_MENU_SELECTED = "configMenuSelected";
inline constexpr const char* TEMPERATURE_TOGGLED = "toggledTemp";
inline constexpr const char* MISSION_TRACKER_OPENED = "missionTrackerOpened";
inline constexpr const char* MISSION_TRACKER_CLOSED = "missionTrackerClosed";
inline constexpr const char* WORLD_CLONED = "cloned_world";
inline constexpr const char* GALLERY_WORLD_LOADED = "loadedWorld";
// The gallery opened on a play-only world (told to the mission tracker).
inline constexpr const char* PLAY_ONLY_WORLD_OPENED = "open_online_playonly";

inline std::string opened(const std::string& layout)
{
    return OPENED + layout;
}
inline std::string closed(const std::string& layout)
{
    return CLOSED + layout;
}
inline std::string loaded(const std::string& layout)
{
    return LOADED + layout;
}
inline std::string populated(const std::string& layout)
{
    return POPULATED + layout;
}
inline std::string selected(const std::string& name)
{
    return SELECTED + name;
}
} // namespace game

// ---- named events the screens post --------------------------------------------------------------
// A popup was pushed (the layout name as a std::string); the editor stops a running play test.
inline constexpr const char* POPUP_PUSHED = "popup_push";
// The main menu is in place (its music and the counters start).
inline constexpr const char* MAIN_MENU_LOADED = "main_menu_loaded";
// The gameplay scene has entered (the scene as its payload), and made its render node (the node).
inline constexpr const char* GAMEPLAY_READY = "gameplay_ready";
inline constexpr const char* RENDER_CREATED = "render_created";
// The arcade display was pushed and popped.
inline constexpr const char* ARCADE_SCREEN_PUSHED = "arcadescreen_pushed";
inline constexpr const char* ARCADE_SCREEN_POPPED = "arcadescreen_poped";
// The player rated the shown world (the stars, an int32_t).
inline constexpr const char* WORLD_RATED = "user_rated_content";
// Back to the level's checkpoint (the mission screen's Play again).
inline constexpr const char* PLAY_AGAIN = "play_again";
// The answer to the question before an edited world is left: leave once it is saved, or leave
// it as it is.
inline constexpr const char* LEAVE_AFTER_SAVE = "leave_world_after_save";
inline constexpr const char* LEAVE_WITHOUT_SAVING = "leave_world_without_saving";
// A campaign bought in its detail popup, and its bonus reward collected: the map opens.
inline constexpr const char* CAMPAIGN_PURCHASED_AND_REWARD_CLAIMED = "campaign_purchased_and_reward_claimed";

// ---- named events the screens hear from the game below them -------------------------------------
// The player's mana or karma changed (the profile, a reward, a dialogue's gift).
inline constexpr const char* CURRENCY_CHANGED = "currency_balance_changed";
// The player's score changed (the profile; the arcade display asks for a first delivery).
inline constexpr const char* SCORE_CHANGED = "score_changed";
// The controlled character's inventory changed.
inline constexpr const char* INVENTORY_UPDATED = "inventory_updated";
// The mission tracker: the player's level, a mission done, a mission's reward collected.
inline constexpr const char* PLAYER_LEVEL_CHANGED = "player_level_changed";
inline constexpr const char* MISSION_COMPLETED = "mission_completed";
inline constexpr const char* MISSION_COLLECTED = "mission_collected";
// The profile manager.
inline constexpr const char* PROFILE_CREATED = "profile_created";
inline constexpr const char* PROFILE_RESTORED = "profile_restored";
// The device's network and the online service's login.
inline constexpr const char* NETWORK_ENABLED = "network_enabled_event";
inline constexpr const char* NETWORK_DISABLED = "network_disabled_event";
inline constexpr const char* LOGGED_IN = "online_logged_in";
inline constexpr const char* LOGIN_FAILED = "online_logged_error";
inline constexpr const char* LOGIN_STATUS_CHANGED = "login_status_changed";
inline constexpr const char* ACCOUNT_CREATED_OR_LOGGED = "account_created_or_logged";
inline constexpr const char* ACCOUNT_CREATE_LATER = "account_create_later";
inline constexpr const char* DAILY_BONUS_AVAILABLE = "daily_bonus_available";
// The leaderboard service has posted the pending cups or shoes (or found nothing to post).
inline constexpr const char* LEADERBOARD_POST_DONE = "leaderboard_post_done";
// A share's upload progress (a float, percent).
inline constexpr const char* UPLOAD_PROGRESS = "uploading_progress";
// A local world was deleted (the world-saving flow).
inline constexpr const char* WORLD_DELETED = "world_deleted_successful";
// A tap on an element or a sign asks for its editor (the target as the payload).
inline constexpr const char* OPEN_NOTE = "open_note";
inline constexpr const char* OPEN_BATTERY = "open_battery";
inline constexpr const char* OPEN_SWITCH = "open_switch";
inline constexpr const char* OPEN_SIGN = "open_sign";
// The game has started a mode (the game, above the screens, declares it too).
inline constexpr const char* START_GAME_MODE = "start_game_mode";
// The laser's control started and stopped.
inline constexpr const char* STARTED_CONTROL_LASER = "started_control_laser";
inline constexpr const char* STOPPED_CONTROL_LASER = "stopped_control_laser";

// The store's market and purchases, which a direct purchase follows.
namespace store {
inline constexpr const char* PURCHASE_STARTED = "store_market_purchase_started";
inline constexpr const char* PURCHASE_CANCELED = "store_market_purchase_canceled";
inline constexpr const char* PURCHASE_DEFERRED = "store_market_purchase_deferred";
inline constexpr const char* PURCHASE_COMPLETED = "store_market_purchase_completed";
inline constexpr const char* ITEM_PURCHASE_COMPLETED = "store_item_purchase_completed";
inline constexpr const char* UNEXPECTED_ERROR = "store_unexpected_error";
} // namespace store

} // namespace screen_events
