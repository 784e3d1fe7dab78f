#pragma once
// The identities the game keeps from the service's answers (the account id, the installation's
// id and device key, the player's nickname and address): each has a shape and a length, checked
// before it is stored. An answer that carries one of another shape (a device key of 100,000
// characters, an id "../../etc", a NUL) is refused whole, with a log line that names the
// reader and the member, never the value; nothing of it is stored. What is read back from the
// preferences is checked the same way before it is sent.

#include <initializer_list>
#include <string>

namespace qz::api::identity {

enum class Kind {
    // Ids the service hands out: 1 to 64 letters, digits, "_" and "-".
    Account,
    Installation,
    // The installation's secret: 1 to 128 of the same.
    DeviceKey,
    // Empty (none yet), or up to 48 bytes of UTF-8 without control characters.
    Nickname,
    // Empty (none), or up to 254 bytes: one "@" inside, no blank, no control character.
    Email,
};

bool isValid(Kind kind, const std::string& value);
// True when the value has the kind's shape; otherwise a log line "[reader] ... member ..." and
// false.
bool check(Kind kind, const std::string& value, const char* member, const char* reader);
// Stores a value that check() accepts under the preferences key; false (nothing stored) otherwise.
bool store(const char* key, Kind kind, const std::string& value, const char* reader);
// The identities of one answer: all stored when every one has its shape, none otherwise.
struct Entry {
    const char* key;
    Kind kind;
    std::string value;
};
bool storeAll(std::initializer_list<Entry> entries, const char* reader);
// A stored value that check() accepts; empty (logged) when what is stored has another shape.
std::string stored(const char* key, Kind kind, const char* reader);

} // namespace qz::api::identity
