#pragma once
// The SHA-1 digest the handshake signs with: bytes go in with input(), the five 32-bit words
// come out once with result(). Input after the result has been taken, or more than 2^64 - 1
// bits in all, marks the digest corrupted: it then yields nothing. The hashing itself is the
// foundation's (the service signs with the same), so both ends compute one digest.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/SHA1Digest.h"

namespace qz::api {

class Sha1 {
public:
    using Words = std::array<uint32_t, 5>;

    Sha1();
    virtual ~Sha1();

    void input(const void* bytes, std::size_t count);
    // The digest (padded once, on the first call); nothing when corrupted.
    std::optional<Words> result();
    bool isCorrupted() const { return corrupted; }
    bool isComputed() const { return computed; }

    // The five words as 40 lower-case hexadecimal digits.
    static std::string toHex(const Words& words);

private:
    qz::tools::SHA1Digest digest;
    // Message length in bits, as two 32-bit halves.
    uint32_t lengthLow = 0;
    uint32_t lengthHigh = 0;
    std::optional<Words> words;
    bool computed = false;
    bool corrupted = false;
};

} // namespace qz::api
