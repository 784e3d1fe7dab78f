/*
 * Feeds bytes to the digest while counting their length, then turns its hexadecimal text into five
 * words and keeps them for later calls. A failed step sets corrupted, which no method clears, so
 * result() yields nothing from then on.
 */
#include "online/api/Sha1.h"

#include <cstdio>

namespace qz::api {

Sha1::Sha1()
{
    corrupted = !digest.init();
}

Sha1::~Sha1() = default;

void Sha1::input(const void* bytes, std::size_t count)
{
    // Comes before the state check, so an empty input after result() does not mark the digest
    // corrupted.
    if (count == 0) return;
    if (computed || corrupted) {
        corrupted = true;
        return;
    }
    // The length in bits must stay within 64 bits.
    const uint64_t bits = (uint64_t(lengthHigh) << 32) | lengthLow;
    const uint64_t limit = ~uint64_t(0);
    // The first test keeps the shift by three from wrapping. With 2^64 - 8 bits counted, one more
    // byte needs 8 where 7 are left, and is refused.
    if (count > (limit >> 3) || uint64_t(count) << 3 > limit - bits) {
        corrupted = true;
        return;
    }
    const uint64_t total = bits + (uint64_t(count) << 3);
    lengthLow = static_cast<uint32_t>(total);
    lengthHigh = static_cast<uint32_t>(total >> 32);
    if (!digest.update(bytes, count)) corrupted = true;
}

std::optional<Sha1::Words> Sha1::result()
{
    if (corrupted) return std::nullopt;
    if (!computed) {
        computed = true;
        const std::string hex = digest.hexDigest();
        if (hex.size() != 40) {
            corrupted = true;
            return std::nullopt;
        }
        Words out{};
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<uint32_t>(std::stoul(hex.substr(i * 8, 8), nullptr, 16));
        }
        words = out;
    }
    return words;
}

std::string Sha1::toHex(const Words& words)
{
    std::string text;
    char part[9];
    for (const uint32_t word : words) {
        // Eight digits and the closing NUL fill part; the zero padding writes 0x1f as "0000001f",
        // so each word keeps its place.
        std::snprintf(part, sizeof(part), "%08x", static_cast<unsigned>(word));
        text += part;
    }
    return text;
}

} // namespace qz::api
