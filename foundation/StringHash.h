#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A name together with its 32-bit djb2 hash, computed once. Two names are the same key
// exactly when their hashes are equal; the text is kept for display and for files.
class StringHash {
public:
    // "Unset" name: empty text and hash 0 (different from StringHash(""), whose hash is 5381).
    StringHash() = default;
    StringHash(const char* text);
    StringHash(const std::string& text);
    StringHash(std::string&& text);
    StringHash(const StringHash&) = default;
    StringHash(StringHash&&) noexcept = default;
    StringHash& operator=(const StringHash&) = default;
    StringHash& operator=(StringHash&&) noexcept = default;

    const std::string& text() const { return m_text; }
    int32_t hash() const { return m_hash; }
    const char* c_str() const { return m_text.c_str(); }
    operator const std::string&() const { return m_text; }

    static int32_t compute(const char* data, std::size_t length);

    friend StringHash operator+(const StringHash& a, const StringHash& b);
    friend bool operator==(const StringHash& a, const StringHash& b) { return a.m_hash == b.m_hash; }
    friend bool operator!=(const StringHash& a, const StringHash& b) { return a.m_hash != b.m_hash; }
    friend bool operator<(const StringHash& a, const StringHash& b) { return a.m_hash < b.m_hash; }

private:
    std::string m_text;
    int32_t m_hash = 0;
};

template <>
struct std::hash<StringHash> {
    std::size_t operator()(const StringHash& name) const noexcept
    {
        return static_cast<std::size_t>(static_cast<uint32_t>(name.hash()));
    }
};
