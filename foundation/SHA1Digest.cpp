/*
 * Wraps one OpenSSL digest context, made in the constructor and freed in the destructor. The calls
 * go init(), update() for each run of bytes, then hexDigest(); m_started guards that order, and
 * init() begins another digest on the same context.
 */
#include "foundation/SHA1Digest.h"

#include <openssl/evp.h>

namespace qz::tools {

SHA1Digest::SHA1Digest() : m_context(EVP_MD_CTX_new()) {}

SHA1Digest::~SHA1Digest()
{
    EVP_MD_CTX_free(m_context);
}

bool SHA1Digest::init()
{
    m_started = m_context != nullptr && EVP_DigestInit_ex(m_context, EVP_sha1(), nullptr) == 1;
    return m_started;
}

bool SHA1Digest::update(const void* data, std::size_t length)
{
    if (!m_started) {
        return false;
    }
    return EVP_DigestUpdate(m_context, data, length) == 1;
}

std::string SHA1Digest::hexDigest()
{
    if (!m_started) {
        return std::string();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Cleared before finishing, so a second call gives "" until init() runs again.
    m_started = false;
    if (EVP_DigestFinal_ex(m_context, digest, &length) != 1) {
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

} // namespace qz::tools
