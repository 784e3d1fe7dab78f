/*
 * Turns random bytes, digests and password hashes into text that can be stored. hashPassword draws
 * a fresh salt, runs derive and joins the count, salt and hash with "$"; verifyPassword cuts such
 * a text apart, runs derive again with the stored count and salt, and compares the results. A
 * failing OpenSSL call throws, while a malformed stored text only makes verification false.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace service::crypto {

namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

// The high half of a byte comes first: 0xA7 gives 'a' (10), then '7'.
std::string hex(const unsigned char* bytes, size_t size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

std::vector<unsigned char> randomBytes(size_t size)
{
    std::vector<unsigned char> bytes(size);
    if (size > 0 && RAND_bytes(bytes.data(), static_cast<int>(size)) != 1) {
        throw std::runtime_error("no random bytes from the system");
    }
    return bytes;
}

// The salt goes in as its hexadecimal text, 32 characters, not as the 16 bytes behind it. Decoding
// it first would make the stored hashes stop matching.
std::string derive(const std::string& password, const std::string& salt, uint32_t iterations)
{
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha256(), sizeof(out), out) != 1) {
        throw std::runtime_error("password hash failed");
    }
    return hex(out, sizeof(out));
}

} // namespace

std::string randomHex(size_t bytes)
{
    const std::vector<unsigned char> data = randomBytes(bytes);
    return hex(data.data(), data.size());
}

std::string randomPassword(size_t length)
{
    // No letters that read alike (0/O, 1/l/I).
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // 56 signs, without the closing zero. 256 % 56 is 32, so bytes from 224 up are skipped and
    // each sign stands for exactly four of the rest.
    constexpr size_t kAlphabetSize = sizeof(kAlphabet) - 1;
    std::string text;
    // Skipped bytes can leave a batch short, so new batches are drawn until the text is full.
    while (text.size() < length) {
        for (unsigned char byte : randomBytes(length)) {
            // Bytes past the last whole multiple of the alphabet would favour its start.
            if (byte >= 256 - 256 % kAlphabetSize) continue;
            text += kAlphabet[byte % kAlphabetSize];
            if (text.size() == length) break;
        }
    }
    return text;
}

std::string sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("sha256 failed");
    }
    return hex(digest, size);
}

std::string hashPassword(const std::string& password, uint32_t iterations)
{
    const std::string salt = randomHex(kSaltBytes);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + salt + "$" + derive(password, salt, iterations);
}

bool verifyPassword(const std::string& password, const std::string& stored)
{
    const std::string prefix = "pbkdf2-sha256$";
    if (stored.rfind(prefix, 0) != 0) return false;
    // In "pbkdf2-sha256$1000$ab$cd" the prefix is 14 long, saltStart is 18 and hashStart 21, which
    // leaves "ab" as the salt.
    const size_t saltStart = stored.find('$', prefix.size());
    if (saltStart == std::string::npos) return false;
    const size_t hashStart = stored.find('$', saltStart + 1);
    if (hashStart == std::string::npos) return false;
    uint32_t iterations = 0;
    const char* begin = stored.data() + prefix.size();
    const char* end = stored.data() + saltStart;
    const auto parsed = std::from_chars(begin, end, iterations);
    // The whole field must be a number, so "1000x" fails, and the upper bound limits the work one
    // stored text can ask for. A count given to hashPassword must lie in the same range for its
    // text to verify.
    if (parsed.ec != std::errc() || parsed.ptr != end || iterations == 0 || iterations > 10000000) return false;
    const std::string salt = stored.substr(saltStart + 1, hashStart - saltStart - 1);
    return constantTimeEquals(derive(password, salt, iterations), stored.substr(hashStart + 1));
}

bool constantTimeEquals(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    // Reads every byte wherever the first difference lies; only a difference in length ends the
    // comparison early.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace service::crypto
