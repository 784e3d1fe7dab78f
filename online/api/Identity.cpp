/*
 * Decides whether a value has the shape of its kind, and writes or hands back only values that do.
 * isValid holds the rules; check adds the log line, and store and storeAll write only after check
 * has passed. stored applies the same rules when reading, so a value that fails them comes out
 * empty.
 */
#include "online/api/Identity.h"

#include "foundation/Log.h"
#include "foundation/Preferences.h"
#include "foundation/Strings.h"

namespace qz::api::identity {

namespace {

bool isIdCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isIdOf(const std::string& value, size_t longest)
{
    if (value.empty() || value.size() > longest) return false;
    for (unsigned char c : value) {
        if (!isIdCharacter(c)) return false;
    }
    return true;
}

bool hasControlCharacter(const std::string& value)
{
    // Read as unsigned: where char is signed, the UTF-8 bytes from 0x80 up would be negative and
    // count as below 0x20.
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

const char* describe(Kind kind)
{
    switch (kind) {
    case Kind::Account:
        return "an account id";
    case Kind::Installation:
        return "an installation id";
    case Kind::DeviceKey:
        return "a device key";
    case Kind::Nickname:
        return "a nickname";
    case Kind::Email:
        return "an e-mail address";
    }
    return "an identity";
}

} // namespace

bool isValid(Kind kind, const std::string& value)
{
    switch (kind) {
    case Kind::Account:
    case Kind::Installation:
        return isIdOf(value, 64);
    case Kind::DeviceKey:
        return isIdOf(value, 128);
    case Kind::Nickname:
        // size() counts bytes, not letters: 48 bytes hold 24 letters of two bytes each.
        return value.size() <= 48 && qz::tools::strings::isValidUtf8(value) && !hasControlCharacter(value);
    case Kind::Email: {
        if (value.empty()) return true;
        const size_t at = value.find('@');
        // With "a@", at is 1 and at + 1 equals the size 2, so nothing follows the "@" and the
        // address fails; "a@b@c" fails on the second find.
        return value.size() <= 254 && qz::tools::strings::isValidUtf8(value) && !hasControlCharacter(value) &&
               value.find(' ') == std::string::npos && at != std::string::npos && at > 0 && at + 1 < value.size() &&
               value.find('@', at + 1) == std::string::npos;
    }
    }
    return false;
}

bool check(Kind kind, const std::string& value, const char* member, const char* reader)
{
    if (isValid(kind, value)) return true;
    qz::tools::log("[%s] \"%s\" (%zu bytes) is not %s: the answer is refused", reader, member, value.size(),
                   describe(kind));
    return false;
}

bool store(const char* key, Kind kind, const std::string& value, const char* reader)
{
    if (!check(kind, value, key, reader)) return false;
    preferences::saveInPreferences(key, value, true);
    return true;
}

bool storeAll(std::initializer_list<Entry> entries, const char* reader)
{
    // Checked in a loop of its own: were each entry saved as it passed, a bad third one would
    // leave the first two stored.
    for (const Entry& entry : entries) {
        if (!check(entry.kind, entry.value, entry.key, reader)) return false;
    }
    for (const Entry& entry : entries) preferences::saveInPreferences(entry.key, entry.value, true);
    return true;
}

std::string stored(const char* key, Kind kind, const char* reader)
{
    const std::string value = preferences::getFromPreferences(key, "");
    // Empty returns without a log line, even for the id kinds, for which isValid refuses it.
    if (value.empty() || isValid(kind, value)) return value;
    qz::tools::log("[%s] the stored \"%s\" (%zu bytes) is not %s: it is not sent", reader, key, value.size(),
                   describe(kind));
    return std::string();
}

} // namespace qz::api::identity
