#pragma once
// SHA-1 over any number of byte runs, printed as 40 lower-case hexadecimal digits.

#include <cstddef>
#include <string>

struct evp_md_ctx_st;

namespace qz::tools {

class SHA1Digest {
public:
    SHA1Digest();
    ~SHA1Digest();
    SHA1Digest(const SHA1Digest&) = delete;
    SHA1Digest& operator=(const SHA1Digest&) = delete;

    bool init();
    bool update(const void* data, std::size_t length);
    // Finishes the digest; "" when it cannot be finished (for example without init).
    std::string hexDigest();

private:
    evp_md_ctx_st* m_context;
    bool m_started = false;
};

} // namespace qz::tools
