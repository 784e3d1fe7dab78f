#pragma once
// Reads a whole binary file into memory and hands out its values one after another:
// signed bytes, little-endian 32-bit integers and floats, zero-terminated strings. A read
// past the end logs and yields a neutral value; the position then stays where it was.

#include <cstdint>
#include <memory>
#include <string>

class FileIO {
public:
    FileIO() = default;

    // A reader over the file, or null when it cannot be read.
    static std::unique_ptr<FileIO> createFromBundle(const std::string& path);
    static std::unique_ptr<FileIO> createFromStorage(const std::string& path);
    // A reader over bytes already in memory.
    static std::unique_ptr<FileIO> createFromData(std::string data);

    bool loadFromBundle(const std::string& path);
    bool loadFromStorage(const std::string& path);

    static bool existsInBundle(const std::string& path);
    static bool existsInStorage(const std::string& path);

    int8_t readChar();
    int32_t readInt();
    float readFloat();
    std::string readString();

    int32_t getLength() const { return static_cast<int32_t>(m_data.size()); }
    int32_t getPosition() const { return m_position; }
    int32_t getRemaining() const { return getLength() - m_position; }

private:
    bool load(const std::string& path, bool fromStorage);
    bool canRead(int32_t size) const;

    std::string m_data;
    int32_t m_position = 0;
};
