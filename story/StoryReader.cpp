/*
 * Turns script bytes into numbers, texts, points and lists, checking what is left in the file
 * before it reads. The basic reads pass through have, and the first failed check sets refused,
 * which later reads test before touching the file. The argument readers are built from these basic
 * reads, each consuming the tag first.
 */
#include "story/StoryReader.h"

#include "foundation/FileIO.h"
#include "foundation/Strings.h"

int32_t StoryReader::getPosition() const
{
    return file.getPosition();
}

int32_t StoryReader::getRemaining() const
{
    return file.getRemaining();
}

void StoryReader::refuse(const std::string& why)
{
    if (refused) {
        return;
    }
    refused = true;
    reason = why;
    // A failed have leaves this at the start of the value, since nothing was consumed; a count
    // refused by readCount leaves it just past the count's four bytes.
    refusedAt = file.getPosition();
}

bool StoryReader::have(int32_t bytes, const char* what)
{
    if (refused) {
        return false;
    }
    if (file.getRemaining() < bytes) {
        refuse(std::string("the file ends inside ") + what);
        return false;
    }
    return true;
}

int32_t StoryReader::readInt()
{
    return have(4, "a number") ? file.readInt() : 0;
}

float StoryReader::readFloat()
{
    return have(4, "a number") ? file.readFloat() : 0.0f;
}

std::string StoryReader::readString()
{
    if (!have(1, "a text")) {
        return std::string();
    }
    const int32_t before = file.getPosition();
    std::string text = file.readString();
    // Even the empty text moves past its zero: a reader that stayed found none.
    if (file.getPosition() == before) {
        refuse("a text has no terminating zero");
        return std::string();
    }
    return text;
}

int32_t StoryReader::readCount(int32_t minBytes, const char* what)
{
    const int32_t count = readInt();
    if (refused || count <= 0) {
        return 0;
    }
    // Widened to 64 bits because a hostile count could overflow: 536870912 cells of 8 bytes make
    // 4294967296, too large for an int32. With 24 bytes left, 3 cells pass and 4 are refused.
    if (static_cast<int64_t>(count) * minBytes > file.getRemaining()) {
        refuse(qz::tools::strings::Formatter("a count of #1 #2 does not fit in the #3 bytes left")
                   .format(count, what, file.getRemaining()));
        return 0;
    }
    return count;
}

int32_t StoryReader::readIntArgument()
{
    readInt();
    return readInt();
}

float StoryReader::readFloatArgument()
{
    readInt();
    return readFloat();
}

std::string StoryReader::readStringArgument()
{
    readInt();
    return readString();
}

StoryPoint StoryReader::readPointArgument()
{
    readInt();
    StoryPoint point;
    point.x = readFloat();
    point.y = readFloat();
    return point;
}

std::vector<StoryCell> StoryReader::readCellListArgument()
{
    readInt();
    const int32_t count = readCount(CELL_BYTES, "cells");
    std::vector<StoryCell> cells(static_cast<size_t>(count));
    // Cells have a fixed size, so the accepted count already guarantees the bytes for this whole
    // loop.
    for (StoryCell& cell : cells) {
        cell.x = readInt();
        cell.y = readInt();
    }
    return cells;
}

std::vector<std::string> StoryReader::readStringListArgument()
{
    readInt();
    const int32_t count = readCount(STRING_MIN_BYTES, "texts");
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count));
    // Here the count check is only a lower bound of one byte per text, so the file can still run
    // out midway. The read that refuses adds one last empty text, then the loop stops.
    for (int32_t i = 0; i < count && !refused; ++i) {
        texts.push_back(readString());
    }
    return texts;
}
