#pragma once
// The named events of the online gallery and its popups (qz::tools::GlobalNotifier).

namespace gallery_events {

// The tag popup closed; payload: bool, whether the search's tags changed.
inline constexpr const char* TAGS_FILTER_UPDATED = "tags_filter_updated";
// A gallery world's map is in storage; payload: the WorldModel.
inline constexpr const char* WORLD_MAP_DOWNLOADED = "world_map_downloaded";
// Play a gallery world (a detail popup's Play, a link); payload: the WorldModel.
inline constexpr const char* LOAD_AND_PLAY_WORLD = "load_and_play_world";
// List one author's worlds; payload: a WorldModel of theirs, or a map with "name" and "id".
inline constexpr const char* SHOW_USER_WORLDS = "show_user_worlds";
inline constexpr const char* SHOW_PLAYER_WORLDS = "show_user_worlds (player)";
// The rating popup's choice; payload: int32_t stars (0 when none was touched).
inline constexpr const char* USER_RATED_CONTENT = "user_rated_content";
// The mission tracker's game event of a rating.
inline constexpr const char* WORLD_RATED = "world_rated";

} // namespace gallery_events
