#pragma once
// Secrets of the service: random identifiers and tokens, slow salted password hashes
// (PBKDF2 with HMAC-SHA-256) and comparisons that take the same time whatever they find.

#include <cstdint>
#include <string>

namespace service::crypto {

// Random bytes from the system's generator, as 2 * bytes lower-case hexadecimal digits.
std::string randomHex(size_t bytes);
// A random text of letters and digits, easy to type from a mail.
std::string randomPassword(size_t length);
// SHA-256 of a text, as 64 hexadecimal digits (for secrets that are long and random already,
// such as session ids and device keys, which need no slow hash).
std::string sha256Hex(const std::string& text);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
std::string hashPassword(const std::string& password, uint32_t iterations);
// False for a stored text of another form.
bool verifyPassword(const std::string& password, const std::string& stored);

bool constantTimeEquals(const std::string& a, const std::string& b);

} // namespace service::crypto
