#pragma once
// Reads the values of a ".script" file for the loader and for the commands' own arguments.
//
// The file comes from outside the program, so every read is checked: a value past the end, a
// string without its terminating zero, or a count of records that the bytes left cannot hold
// refuses the file. After a refusal every further read returns 0, 0.0 or "" without looking at
// the data, so a command's deserialize needs no checks of its own; the loader asks
// isRefused() once the command has read its arguments and throws the whole file away.

#include <cstdint>
#include <string>
#include <vector>

class FileIO;

// The int32 tag written before every command argument.
enum class StoryArgumentType : int32_t {
    Int = 1,
    Float = 2,
    String = 3,
    Point = 4,
    CellList = 5,
    StringList = 6,
};

// A Point argument: board cell coordinates, fractions allowed.
struct StoryPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// One cell of a CellList argument.
struct StoryCell {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const StoryCell& a, const StoryCell& b) { return a.x == b.x && a.y == b.y; }
};

class StoryReader {
public:
    // Smallest size in bytes of the records a count may announce.
    static constexpr int32_t BLOCK_MIN_BYTES = 5; // an empty id and a step count
    static constexpr int32_t STEP_MIN_BYTES = 6;  // empty category and name, the unused int32
    static constexpr int32_t CELL_BYTES = 8;
    static constexpr int32_t STRING_MIN_BYTES = 1;

    explicit StoryReader(FileIO& file) : file(file) {}

    int32_t readInt();
    float readFloat();
    std::string readString();
    // A count of records of at least minBytes each. A negative count reads as 0; a count the
    // bytes left cannot hold refuses the file (`what` names the records in the reason).
    int32_t readCount(int32_t minBytes, const char* what);

    // Command arguments: the tag (read, not checked) and the value of the expected kind.
    int32_t readIntArgument();
    float readFloatArgument();
    std::string readStringArgument();
    StoryPoint readPointArgument();
    std::vector<StoryCell> readCellListArgument();
    std::vector<std::string> readStringListArgument();

    // Refuses the file; the first reason given is kept, with the position it was found at.
    void refuse(const std::string& why);
    bool isRefused() const { return refused; }
    const std::string& getReason() const { return reason; }
    int32_t getRefusedAt() const { return refusedAt; }
    int32_t getPosition() const;
    int32_t getRemaining() const;

private:
    bool have(int32_t bytes, const char* what);

    FileIO& file;
    bool refused = false;
    std::string reason;
    int32_t refusedAt = 0;
};
