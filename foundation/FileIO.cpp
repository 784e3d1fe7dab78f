/*
 * Turns a whole file, or bytes already in memory, into a cursor that is read value by value. The
 * create functions hand out a reader only when it holds its data, and both ways of loading meet in
 * load, which picks storage or bundle through the fs functions. Each read first checks that its
 * bytes are there, then decodes them from m_data at m_position and moves the position past them.
 * Callers must therefore read the values in the order in which they were written.
 */
#include "foundation/FileIO.h"

#include "foundation/FileSystem.h"
#include "foundation/Log.h"

#include <bit>
#include <cstring>
#include <limits>

std::unique_ptr<FileIO> FileIO::createFromBundle(const std::string& path)
{
    auto reader = std::make_unique<FileIO>();
    if (!reader->loadFromBundle(path)) {
        return nullptr;
    }
    return reader;
}

std::unique_ptr<FileIO> FileIO::createFromStorage(const std::string& path)
{
    auto reader = std::make_unique<FileIO>();
    if (!reader->loadFromStorage(path)) {
        return nullptr;
    }
    return reader;
}

std::unique_ptr<FileIO> FileIO::createFromData(std::string data)
{
    // Positions are int32_t, so more than 2147483647 bytes yield null, the same limit that load
    // keeps for files.
    if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return nullptr;
    }
    auto reader = std::make_unique<FileIO>();
    reader->m_data = std::move(data);
    return reader;
}

bool FileIO::loadFromBundle(const std::string& path)
{
    return load(path, false);
}

bool FileIO::loadFromStorage(const std::string& path)
{
    return load(path, true);
}

bool FileIO::load(const std::string& path, bool fromStorage)
{
    bool failed = false;
    std::string data = fromStorage ? fs::readFileFromStorage(path, failed) : fs::readFileFromBundle(path, failed);
    // Positions are 32-bit: a larger file is refused rather than read with wrapping offsets.
    if (failed || data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        qz::tools::log("Error while opening file %s for reading!\n", path.c_str());
        return false;
    }
    // Reached only on success: a failed load leaves the earlier data and position untouched, a
    // good one starts again at 0.
    m_data = std::move(data);
    m_position = 0;
    qz::tools::log("Loaded %s succesfully!\n", path.c_str());
    return true;
}

bool FileIO::existsInBundle(const std::string& path)
{
    return fs::isFile(path);
}

bool FileIO::existsInStorage(const std::string& path)
{
    return fs::existsInStorage(path);
}

namespace {

uint32_t littleEndian32(const std::string& data, int32_t position)
{
    // Goes through unsigned char, since a negative char would sign-extend and fill the upper bits.
    // The bytes 01 02 00 00 give 0x0201 = 513 on a host of either byte order. The caller has
    // already checked that four bytes are left.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data()) + position;
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

} // namespace

bool FileIO::canRead(int32_t size) const
{
    // Added in 64 bits, because a position near the int32_t maximum plus size would overflow. With
    // 10 bytes and position 7, a size of 3 fits and a size of 4 does not.
    return static_cast<int64_t>(m_position) + size <= static_cast<int64_t>(m_data.size());
}

int8_t FileIO::readChar()
{
    if (!canRead(1)) {
        qz::tools::log("Trying to read char out of a FileIO bounds!\n");
        return 0;
    }
    return static_cast<int8_t>(m_data[static_cast<size_t>(m_position++)]);
}

int32_t FileIO::readInt()
{
    if (!canRead(4)) {
        qz::tools::log("Trying to read int out of a FileIO bounds!\n");
        return 0;
    }
    const uint32_t value = littleEndian32(m_data, m_position);
    m_position += 4;
    return static_cast<int32_t>(value);
}

float FileIO::readFloat()
{
    if (!canRead(4)) {
        qz::tools::log("Trying to read float out of a FileIO bounds!\n");
        return 0.0f;
    }
    const uint32_t bits = littleEndian32(m_data, m_position);
    m_position += 4;
    return std::bit_cast<float>(bits);
}

std::string FileIO::readString()
{
    const auto start = static_cast<size_t>(m_position);
    if (start >= m_data.size()) {
        qz::tools::log("Trying to read string out of a FileIO bounds!\n");
        return std::string();
    }
    const size_t terminator = m_data.find('\0', start);
    if (terminator == std::string::npos) {
        qz::tools::log("Trying to read string out of a FileIO bounds!\n");
        return std::string();
    }
    // Steps over the terminator as well: "ab" starting at 5 has its zero at 7, so the next read
    // starts at 8. An empty string in the data moves the position by one, while a failed read
    // returns the same empty text and moves nothing.
    m_position = static_cast<int32_t>(terminator + 1);
    return m_data.substr(start, terminator - start);
}
