#include "foundation/StringHash.h"

#include <cstring>
#include <utility>

int32_t StringHash::compute(const char* data, std::size_t length)
{
    // djb2 over the bytes taken as signed values, wrapping at 32 bits. The explicit
    // signed char keeps hashes (and the orders built on them) the same on every platform.
    uint32_t value = 5381u;
    for (std::size_t i = 0; i < length; ++i) {
        const int32_t byte = static_cast<signed char>(data[i]);
        value = value * 33u + static_cast<uint32_t>(byte);
    }
    return static_cast<int32_t>(value);
}

StringHash::StringHash(const char* text)
    : m_text(text != nullptr ? text : ""), m_hash(compute(m_text.data(), m_text.size()))
{
}

StringHash::StringHash(const std::string& text) : m_text(text), m_hash(compute(m_text.data(), m_text.size())) {}

StringHash::StringHash(std::string&& text) : m_text(std::move(text)), m_hash(compute(m_text.data(), m_text.size())) {}

StringHash operator+(const StringHash& a, const StringHash& b)
{
    return StringHash(a.m_text + b.m_text);
}
