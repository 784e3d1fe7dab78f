#pragma once
// A ticket by which a platform vouches that its logged-on user is who the game says: the user's
// id, when the ticket was issued and a random part, signed with a key that the platform and the
// game's service share (HMAC-SHA256). The Steam stand-in issues them (ISteamUser::
// GetAuthSessionTicket) and the service checks them, so that a claimed Steam id is never taken
// on the claim alone. Text: "<id>:<issued, seconds since 1970>:<16 hex digits>:<64 hex digits>".

#include <cstdint>
#include <string>

namespace qz::tools::ticket {

// A key of no more than this is no key.
constexpr size_t SHORTEST_KEY = 16;
// A ticket is good this long after it was issued (and as long before, for clocks apart).
constexpr int64_t LIFETIME_SECONDS = 600;

// The ticket of a user id issued now (empty when the key is too short).
std::string issue(const std::string& key, const std::string& userId, int64_t now);
// Whether the ticket is one the key signed for that user id, and still good at now.
bool verify(const std::string& key, const std::string& ticket, const std::string& userId, int64_t now);

} // namespace qz::tools::ticket
