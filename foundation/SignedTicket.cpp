/*
 * Issues and checks tickets without storing them: verify() computes the signature again from the
 * ticket's first three fields and the shared key. Both functions build the signed text alike, as
 * id, time and random part joined by colons, so a change to one must be made in the other.
 */
#include "foundation/SignedTicket.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <vector>

namespace qz::tools::ticket {

namespace {

std::string hex(const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string signature(const std::string& key, const std::string& signedPart)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), digest,
             &length) == nullptr) {
        return std::string();
    }
    return hex(digest, length);
}

bool isDigits(const std::string& text, size_t longest)
{
    if (text.empty() || text.size() > longest) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

} // namespace

std::string issue(const std::string& key, const std::string& userId, int64_t now)
{
    // A colon inside the id would add a field, and verify() accepts exactly four.
    if (key.size() < SHORTEST_KEY || userId.empty() || userId.find(':') != std::string::npos) return std::string();
    unsigned char random[8];
    if (RAND_bytes(random, sizeof(random)) != 1) return std::string();
    const std::string signedPart = userId + ":" + std::to_string(now) + ":" + hex(random, sizeof(random));
    const std::string mac = signature(key, signedPart);
    return mac.empty() ? std::string() : signedPart + ":" + mac;
}

bool verify(const std::string& key, const std::string& ticket, const std::string& userId, int64_t now)
{
    if (key.size() < SHORTEST_KEY || ticket.size() > 256) return false;
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon = ticket.find(':'); colon != std::string::npos; colon = ticket.find(':', start)) {
        parts.push_back(ticket.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(ticket.substr(start));
    // At most 12 digits keeps std::stoll from overflowing and throwing; 16 and 64 are the hex
    // lengths of 8 random bytes and a 32-byte SHA-256 digest.
    if (parts.size() != 4 || parts[0] != userId || !isDigits(parts[1], 12) || parts[2].size() != 16 ||
        parts[3].size() != 64) {
        return false;
    }
    const int64_t issued = std::stoll(parts[1]);
    // With now at 10000, issue times from 9400 to 10600 pass.
    if (issued > now + LIFETIME_SECONDS || now - issued > LIFETIME_SECONDS) return false;
    const std::string expected = signature(key, parts[0] + ":" + parts[1] + ":" + parts[2]);
    // A failed HMAC gives an empty text, which the length test refuses. CRYPTO_memcmp takes the
    // same time wherever the first difference lies.
    return expected.size() == parts[3].size() && CRYPTO_memcmp(expected.data(), parts[3].data(), expected.size()) == 0;
}

} // namespace qz::tools::ticket
