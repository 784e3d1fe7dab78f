/*
 * Translates story scripts between a line-based text form and the binary form read through
 * StoryReader, and keeps binary files in step with their text sources. Going to binary, a line is
 * split into tokens, LineParser walks them, and the argument kinds that a registered StoryStep
 * reports decide how each argument is read and written. Going back, the same kinds drive the dump,
 * with StoryReader holding the first problem as a refusal that the loops test. Both directions
 * need the commands to be present in StoryStepRegistry beforehand. Results are built in local
 * strings and handed to the caller after the whole input has passed.
 */
#include "ScriptText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/FileIO.h"
#include "foundation/StringHash.h"
#include "story/StoryBlock.h"
#include "story/StoryLevel.h"
#include "story/StoryReader.h"
#include "story/StoryStep.h"

namespace scripttext {

namespace {

constexpr const char* kSourceSuffix = ".script.txt";

const char* kindName(StoryArgumentType kind)
{
    switch (kind) {
    case StoryArgumentType::Int:
        return "Int";
    case StoryArgumentType::Float:
        return "Float";
    case StoryArgumentType::String:
        return "String";
    case StoryArgumentType::Point:
        return "Point";
    case StoryArgumentType::CellList:
        return "CellList";
    case StoryArgumentType::StringList:
        return "StringList";
    }
    return "?";
}

// ---- binary writing -----------------------------------------------------------------------

void putInt(std::string& out, int32_t value)
{
    // The unsigned copy makes the shifts plain bit moves for negative values too. The lowest byte
    // goes out first whatever the host's byte order: 258 becomes 02 01 00 00 and -1 becomes FF FF
    // FF FF.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
}

void putFloat(std::string& out, float value)
{
    // The bit pattern is copied, not converted, so 1.0f is stored as 0x3F800000, which putInt
    // writes as 00 00 80 3F.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putInt(out, static_cast<int32_t>(bits));
}

void putString(std::string& out, const std::string& text)
{
    // No length is stored; the zero byte alone marks where the string ends.
    out += text;
    out.push_back('\0');
}

// ---- text writing -------------------------------------------------------------------------

std::string formatFloat(float value)
{
    char buffer[64];
    // Without a precision, to_chars gives the shortest digits that read back to the same float, so
    // 0.1f comes out as 0.1. This is what lets a dumped finite number assemble to the same bits
    // again.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string quote(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test for control
        // characters and index kHex below zero. As unsigned values they are copied unchanged,
        // which keeps UTF-8 text readable.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                // Exactly two digits are written, as tokenize requires: byte 0x1B gives 1 from the
                // high half and B from the low half, so \x1B.
                out += "\\x";
                out.push_back(kHex[byte >> 4]);
                out.push_back(kHex[byte & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out += "\"";
    return out;
}

// ---- text reading -------------------------------------------------------------------------

struct Token {
    // Text is kept apart from Word so that a quoted "block" or "12" is not taken for a keyword or
    // a number.
    enum Kind { Word, Text, Symbol } kind;
    std::string value;
};

// Splits one line into words, quoted texts and the symbols ( ) [ ] , @. A '#' outside a
// text starts a comment.
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error)
{
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank because getline leaves it at the end of each line of
        // a file with CRLF line ends.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (std::strchr("()[],@", c) != nullptr) {
            tokens.push_back(Token{Token::Symbol, std::string(1, c)});
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            // Becomes true at an unescaped quote alone. A line that runs out first, even right
            // after a backslash, is reported below as not closed, so a text cannot span lines.
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    text.push_back(d);
                    continue;
                }
                if (i >= line.size()) {
                    break;
                }
                const char e = line[i++];
                switch (e) {
                case '"':
                case '\\':
                    text.push_back(e);
                    break;
                case 'n':
                    text.push_back('\n');
                    break;
                case 't':
                    text.push_back('\t');
                    break;
                case 'r':
                    text.push_back('\r');
                    break;
                case 'x': {
                    unsigned value = 0;
                    const char* first = line.data() + i;
                    // The end is clamped to the line so that from_chars does not read past it. The
                    // test on the pointer then catches a bad second digit, as in \x4g, and the
                    // test on the length catches an escape cut short by the end of the line.
                    const char* last = line.data() + std::min(line.size(), i + 2);
                    const auto parsed = std::from_chars(first, last, value, 16);
                    if (parsed.ptr != last || last - first != 2) {
                        error = "\\x needs two hexadecimal digits";
                        return false;
                    }
                    // putString ends a string with a zero byte, so a zero inside the text would
                    // cut it short in the binary.
                    if (value == 0) {
                        error = "a text cannot hold a zero byte";
                        return false;
                    }
                    text.push_back(static_cast<char>(value));
                    i += 2;
                    break;
                }
                default:
                    error = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            if (!closed) {
                error = "a text is not closed";
                return false;
            }
            tokens.push_back(Token{Token::Text, text});
        } else {
            const size_t start = i;
            // The stop characters are those handled by the branches above, so a word has at least
            // one character and the outer loop moves on. A slash is not among them, which keeps a
            // command key in one word.
            while (i < line.size() && std::strchr(" \t\r#()[],@\"", line[i]) == nullptr) {
                ++i;
            }
            tokens.push_back(Token{Token::Word, line.substr(start, i - start)});
        }
    }
    return true;
}

// A cursor over the tokens of one line. The methods that look for a kind of token step forward on
// a match and otherwise leave the position alone, so found() can name the token that did not fit.
// Errors are written on failure only.
class LineParser {
public:
    explicit LineParser(std::vector<Token> tokens) : tokens(std::move(tokens)) {}

    bool atEnd() const { return position >= tokens.size(); }
    const Token* peek() const { return atEnd() ? nullptr : &tokens[position]; }

    // Sets no error when the symbol is absent, which makes it the test for optional parts such as
    // '@' and for the closing ']' of a list.
    bool symbol(char c)
    {
        if (!atEnd() && tokens[position].kind == Token::Symbol && tokens[position].value[0] == c) {
            ++position;
            return true;
        }
        return false;
    }

    bool expectSymbol(char c, std::string& error)
    {
        if (symbol(c)) {
            return true;
        }
        error = std::string("expected '") + c + "'" + found();
        return false;
    }

    bool word(std::string& out, const char* what, std::string& error)
    {
        if (atEnd() || tokens[position].kind != Token::Word) {
            error = std::string("expected ") + what + found();
            return false;
        }
        out = tokens[position++].value;
        return true;
    }

    bool text(std::string& out, std::string& error)
    {
        if (atEnd() || tokens[position].kind != Token::Text) {
            error = "expected a quoted text" + found();
            return false;
        }
        out = tokens[position++].value;
        return true;
    }

    bool integer(int32_t& out, std::string& error)
    {
        // The first phrase is used when there is no word to read, the second when the word does
        // not convert: 3.5 is refused because reading stops at the point, and 2147483648 because
        // it is out of range.
        return parsed(out, "a whole number", "a 32-bit whole number", error);
    }

    bool number(float& out, std::string& error) { return parsed(out, "a number", "a number", error); }

    // The returned phrase brings its own leading space or comma, so callers append it directly to
    // their message.
    std::string found() const
    {
        if (atEnd()) {
            return " at the end of the line";
        }
        const Token& token = tokens[position];
        return token.kind == Token::Text ? ", found a text" : ", found \"" + token.value + "\"";
    }

private:
    // A word read as a number of the value's type; a leading '+' is allowed.
    template <class Value>
    bool parsed(Value& out, const char* what, const char* kind, std::string& error)
    {
        std::string value;
        if (!word(value, what, error)) {
            return false;
        }
        const char* first = value.data();
        const char* last = value.data() + value.size();
        // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
        if (!value.empty() && value[0] == '+') {
            ++first;
        }
        const auto result = std::from_chars(first, last, out);
        // Both tests are needed: the error code reports no digits or a value out of range, while
        // the pointer shows whether characters were left over, as in 12abc.
        if (result.ec != std::errc() || result.ptr != last) {
            error = "\"" + value + "\" is not " + kind;
            return false;
        }
        return true;
    }

    std::vector<Token> tokens;
    size_t position = 0;
};

// A bracketed, comma-separated list: each item appended to items by readItem; the count and the
// items go to out.
template <class ReadItem>
bool parseList(LineParser& parser, std::string& out, std::string& error, ReadItem readItem)
{
    // The count stands before the items in the binary but is known only at the closing bracket, so
    // the items are gathered apart first.
    std::string items;
    int32_t count = 0;
    if (!parser.expectSymbol('[', error)) {
        return false;
    }
    while (!parser.symbol(']')) {
        // A comma is demanded before every item but the first, and an item must follow it. So []
        // gives a count of 0, while a trailing comma fails in readItem. A line that ends early
        // fails here or in readItem, which ends the loop.
        if (count > 0 && !parser.expectSymbol(',', error)) {
            return false;
        }
        if (!readItem(items)) {
            return false;
        }
        ++count;
    }
    putInt(out, count);
    out += items;
    return true;
}

// Writes the kind as a tag and then the value, the order dumpArgument reads them in. The tag is
// the number of the enum value, so renumbering StoryArgumentType changes the binary form. After a
// failure out may already hold the tag or part of the value; assembleCommand then drops the whole
// string.
bool parseArgument(LineParser& parser, StoryArgumentType kind, std::string& out, std::string& error)
{
    putInt(out, static_cast<int32_t>(kind));
    switch (kind) {
    case StoryArgumentType::Int: {
        int32_t value = 0;
        if (!parser.integer(value, error)) {
            return false;
        }
        putInt(out, value);
        return true;
    }
    case StoryArgumentType::Float: {
        float value = 0.0f;
        if (!parser.number(value, error)) {
            return false;
        }
        putFloat(out, value);
        return true;
    }
    case StoryArgumentType::String: {
        std::string value;
        if (!parser.text(value, error)) {
            return false;
        }
        putString(out, value);
        return true;
    }
    case StoryArgumentType::Point: {
        float x = 0.0f;
        float y = 0.0f;
        if (!parser.expectSymbol('(', error) || !parser.number(x, error) || !parser.expectSymbol(',', error) ||
            !parser.number(y, error) || !parser.expectSymbol(')', error)) {
            return false;
        }
        putFloat(out, x);
        putFloat(out, y);
        return true;
    }
    case StoryArgumentType::CellList:
        return parseList(parser, out, error, [&](std::string& items) {
            int32_t x = 0;
            int32_t y = 0;
            if (!parser.expectSymbol('(', error) || !parser.integer(x, error) || !parser.expectSymbol(',', error) ||
                !parser.integer(y, error) || !parser.expectSymbol(')', error)) {
                return false;
            }
            putInt(items, x);
            putInt(items, y);
            return true;
        });
    case StoryArgumentType::StringList:
        return parseList(parser, out, error, [&](std::string& items) {
            std::string value;
            if (!parser.text(value, error)) {
                return false;
            }
            putString(items, value);
            return true;
        });
    }
    // Reached only by a kind that no case handles. With no default in the switch, a compiler can
    // warn when a new enum value lacks its case.
    error = "unknown argument kind";
    return false;
}

// Lets the command read its own arguments back, so that what the game would refuse at load
// (a jump count below 1, for instance) is refused here, with the line.
bool checkArguments(const std::string& key, const std::string& arguments, std::string& error)
{
    // The key must be registered, since the step is used without a null test; assembleCommand
    // looks it up first.
    std::unique_ptr<StoryStep> step = StoryStepRegistry::getInstance().create(StringHash(key));
    std::unique_ptr<FileIO> file = FileIO::createFromData(arguments);
    StoryReader reader(*file);
    StoryLevel level;
    StoryBlock block(&level);
    // The step gets a block, itself attached to a level, before it reads. Both are locals, so the
    // pointer serves this trial read only.
    step->block = &block;
    step->deserialize(reader);
    if (reader.isRefused()) {
        error = reader.getReason();
        return false;
    }
    // Bytes left over mean that deserialize and getArgumentTypes disagree about this command,
    // which is a mistake in the command's code and not in the script.
    if (reader.getRemaining() != 0) {
        error = key + " reads fewer arguments than its kinds list";
        return false;
    }
    return true;
}

// The commands of one block, already in binary form. They are kept apart from the final output
// because the number of steps is written before them and is known only at the end of the block.
struct AssembledBlock {
    std::string id;
    int32_t steps = 0;
    std::string bytes;
};

// Reads an optional @number, a key and the arguments. The block is changed only after every check
// has passed. For example, "@2 a/b 5" with one Int argument adds a, zero, b, zero, the number 2,
// the Int tag and the number 5.
bool assembleCommand(LineParser& parser, AssembledBlock& block, std::string& error)
{
    int32_t header = 0;
    if (parser.symbol('@') && !parser.integer(header, error)) {
        return false;
    }
    std::string key;
    if (!parser.word(key, "a command", error)) {
        return false;
    }
    // The first slash divides the key, so a/b/c is stored as a and b/c; disassemble joins the two
    // with a slash and gets the same key back.
    const size_t slash = key.find('/');
    if (slash == std::string::npos) {
        error = "\"" + key + "\" is no command key (category/name)";
        return false;
    }
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    if (!registry.has(StringHash(key))) {
        error = "unknown command \"" + key + "\"";
        return false;
    }
    const std::unique_ptr<StoryStep> probe = registry.create(StringHash(key));
    // The registry is searched by hash, so a hit does not prove that the names are equal.
    // Comparing the text catches two keys with one hash and a step registered under another name.
    if (probe->getKey() != key) {
        error = "\"" + key + "\" is registered as \"" + probe->getKey() + "\"";
        return false;
    }
    std::string arguments;
    const std::vector<StoryArgumentType>& kinds = probe->getArgumentTypes();
    for (size_t i = 0; i < kinds.size(); ++i) {
        std::string why;
        if (!parseArgument(parser, kinds[i], arguments, why)) {
            // Arguments are numbered from 1 here, giving messages such as "a/b argument 2 (Int):
            // expected a whole number at the end of the line".
            error = key + " argument " + std::to_string(i + 1) + " (" + kindName(kinds[i]) + "): " + why;
            return false;
        }
    }
    if (!parser.atEnd()) {
        error = key + " takes " + std::to_string(kinds.size()) + " argument(s)" + parser.found();
        return false;
    }
    if (!checkArguments(key, arguments, error)) {
        return false;
    }
    putString(block.bytes, key.substr(0, slash));
    putString(block.bytes, key.substr(slash + 1));
    putInt(block.bytes, header);
    block.bytes += arguments;
    ++block.steps;
    return true;
}

// ---- binary reading -----------------------------------------------------------------------

// A list count for the dump: unlike the game, which reads a negative count as an empty list,
// the dump refuses it, since the text form could not give the same bytes back.
int32_t listCount(StoryReader& reader, int32_t minBytes)
{
    const int32_t count = reader.readInt();
    if (count < 0) {
        // The refusal is kept in the reader, and the 0 returned keeps the caller's loop from
        // running.
        reader.refuse("a negative count");
        return 0;
    }
    // Rejects an impossible count before the loop that would build text for it. The product is
    // taken in 64 bits because it can exceed 32: 2,000,000,000 items of 4 bytes would need
    // 8,000,000,000.
    if (static_cast<int64_t>(count) * minBytes > reader.getRemaining()) {
        reader.refuse("a count larger than the file");
        return 0;
    }
    return count;
}

// Appends to out even when a read is refused halfway; the result tells the caller to stop, and
// disassemble then discards its text.
bool dumpArgument(StoryReader& reader, StoryArgumentType kind, std::string& out)
{
    const int32_t tag = reader.readInt();
    // A reader that has already refused gives no meaningful tag, so the comparison is skipped and
    // the earlier reason stands.
    if (!reader.isRefused() && tag != static_cast<int32_t>(kind)) {
        reader.refuse(std::string("an argument tagged ") + std::to_string(tag) + " where " + kindName(kind) +
                      " belongs");
        return false;
    }
    switch (kind) {
    case StoryArgumentType::Int:
        out += std::to_string(reader.readInt());
        break;
    case StoryArgumentType::Float:
        out += formatFloat(reader.readFloat());
        break;
    case StoryArgumentType::String:
        out += quote(reader.readString());
        break;
    case StoryArgumentType::Point: {
        const float x = reader.readFloat();
        const float y = reader.readFloat();
        out += "(" + formatFloat(x) + ", " + formatFloat(y) + ")";
        break;
    }
    case StoryArgumentType::CellList: {
        const int32_t count = listCount(reader, StoryReader::CELL_BYTES);
        out += "[";
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = reader.readInt();
            const int32_t y = reader.readInt();
            out += (i > 0 ? ", (" : "(") + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
        out += "]";
        break;
    }
    case StoryArgumentType::StringList: {
        const int32_t count = listCount(reader, StoryReader::STRING_MIN_BYTES);
        out += "[";
        // Strings differ in length, so passing the count check for the minimum size does not prove
        // that all of them fit. The refusal is therefore tested before each one, unlike in the
        // cell loop above.
        for (int32_t i = 0; i < count && !reader.isRefused(); ++i) {
            out += (i > 0 ? ", " : "") + quote(reader.readString());
        }
        out += "]";
        break;
    }
    }
    return !reader.isRefused();
}

} // namespace

// Goes through the text line by line with inBlock as its only state: block opens, end closes, and
// other lines must be commands in between. It stops at the first problem and puts the line number
// in error, leaving bytes as it was.
bool assemble(const std::string& text, std::string& bytes, std::string& error)
{
    std::vector<AssembledBlock> blocks;
    bool inBlock = false;
    int lineNumber = 0;
    std::istringstream lines(text);
    std::string line;
    // Returns false so that callers can report and leave in one statement. It captures lineNumber
    // by reference and so uses the current line.
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so that the number matches the one an editor
        // shows.
        ++lineNumber;
        std::vector<Token> tokens;
        std::string why;
        if (!tokenize(line, tokens, why)) {
            return fail(why);
        }
        if (tokens.empty()) {
            continue;
        }
        // The parser gets its own copy of the tokens, so first and the size test for end still see
        // the whole line.
        LineParser parser(tokens);
        const Token& first = tokens.front();
        if (first.kind == Token::Word && first.value == "block") {
            if (inBlock) {
                return fail("block \"" + blocks.back().id + "\" has no end before the next block");
            }
            // Steps over the keyword, which the condition above has already matched. Here why is
            // just a place to put the word; a failure in text() overwrites it.
            parser.word(why, "block", why);
            AssembledBlock block;
            if (!parser.text(block.id, why)) {
                return fail("block " + why);
            }
            if (!parser.atEnd()) {
                return fail("block takes one quoted id" + parser.found());
            }
            blocks.push_back(block);
            inBlock = true;
        } else if (first.kind == Token::Word && first.value == "end") {
            if (!inBlock) {
                return fail("end outside a block");
            }
            if (tokens.size() != 1) {
                return fail("end takes nothing after it");
            }
            inBlock = false;
        } else {
            if (!inBlock) {
                return fail("a command outside a block");
            }
            if (!assembleCommand(parser, blocks.back(), why)) {
                return fail(why);
            }
        }
    }
    if (inBlock) {
        // The missing end is reported one line past the last, where it would have had to stand.
        ++lineNumber;
        return fail("block \"" + blocks.back().id + "\" has no end");
    }
    // The layout is the number of blocks, then for each its id, its number of steps and its
    // commands. A single empty block "a" takes 10 bytes: 4 for the count, 2 for the id and its
    // zero, 4 for the step count.
    bytes.clear();
    putInt(bytes, static_cast<int32_t>(blocks.size()));
    for (const AssembledBlock& block : blocks) {
        putString(bytes, block.id);
        putInt(bytes, block.steps);
        bytes += block.bytes;
    }
    return true;
}

// Gives back text that assemble accepts. Comments and spacing of the source are not in the binary,
// so they do not return. On failure text is left alone and error names the reason and the byte
// offset.
bool disassemble(const std::string& bytes, std::string& text, std::string& error)
{
    std::unique_ptr<FileIO> file = FileIO::createFromData(bytes);
    if (!file) {
        error = "the file is too large";
        return false;
    }
    StoryReader reader(*file);
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    std::string out;
    const int32_t blockCount = reader.readCount(StoryReader::BLOCK_MIN_BYTES, "blocks");
    for (int32_t b = 0; b < blockCount && !reader.isRefused(); ++b) {
        const std::string id = reader.readString();
        const int32_t stepCount = reader.readCount(StoryReader::STEP_MIN_BYTES, "commands");
        if (reader.isRefused()) {
            break;
        }
        out += (b > 0 ? "\nblock " : "block ") + quote(id) + "\n";
        for (int32_t s = 0; s < stepCount && !reader.isRefused(); ++s) {
            const std::string category = reader.readString();
            const std::string name = reader.readString();
            const int32_t header = reader.readInt();
            if (reader.isRefused()) {
                break;
            }
            const std::string key = category + "/" + name;
            if (!registry.has(StringHash(key))) {
                // The kinds of an unknown command are not known, so there is no way to tell where
                // its arguments end and the next command starts.
                reader.refuse("unknown command \"" + key + "\"");
                break;
            }
            const std::unique_ptr<StoryStep> probe = registry.create(StringHash(key));
            out += "    ";
            // A header of 0 is left out because assembleCommand uses 0 when there is no '@', so
            // the bytes stay the same.
            if (header != 0) {
                out += "@" + std::to_string(header) + " ";
            }
            out += key;
            for (StoryArgumentType kind : probe->getArgumentTypes()) {
                out += " ";
                if (!dumpArgument(reader, kind, out)) {
                    // Leaves only the loop over the arguments; the refusal in the reader then ends
                    // the loops over steps and blocks.
                    break;
                }
            }
            out += "\n";
        }
        out += "end\n";
    }
    // Leftover bytes would be lost in the text form. The test for an earlier refusal comes first
    // so that its reason is the one reported.
    if (!reader.isRefused() && reader.getRemaining() != 0) {
        reader.refuse(std::to_string(reader.getRemaining()) + " bytes after the last block");
    }
    if (reader.isRefused()) {
        error = reader.getReason() + " at byte " + std::to_string(reader.getRefusedAt());
        return false;
    }
    text = out;
    return true;
}

// Creates one step of each registered key to ask for its kinds, and returns a line per command
// with the key followed by the kind names.
std::string describeCommands()
{
    std::string out;
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    for (const std::string& key : registry.getKeys()) {
        const std::unique_ptr<StoryStep> probe = registry.create(StringHash(key));
        out += key;
        for (StoryArgumentType kind : probe->getArgumentTypes()) {
            out += std::string(" ") + kindName(kind);
        }
        out += "\n";
    }
    return out;
}

std::vector<ScriptSource> findSources(const std::string& sourcesRoot, const std::string& resourcesRoot)
{
    namespace stdfs = std::filesystem;
    std::vector<ScriptSource> sources;
    std::error_code failure;
    if (!stdfs::is_directory(sourcesRoot, failure)) {
        return sources;
    }
    const std::string suffix = kSourceSuffix;
    for (const auto& entry : stdfs::recursive_directory_iterator(sourcesRoot, failure)) {
        const std::string path = entry.path().generic_string();
        // The length is tested first because the subtraction in the comparison is unsigned and
        // would wrap for a path shorter than the suffix.
        if (!entry.is_regular_file() || path.size() <= suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string relative = stdfs::relative(entry.path(), sourcesRoot).generic_string();
        // Only the last part of the suffix is cut, so the binary keeps the .script ending.
        const std::string binary = relative.substr(0, relative.size() - std::strlen(".txt"));
        sources.push_back(ScriptSource{path, (stdfs::path(resourcesRoot) / binary).generic_string()});
    }
    // Directory iteration has no specified order; sorting makes the order of work and of reported
    // problems repeatable.
    std::sort(sources.begin(), sources.end(),
              [](const ScriptSource& a, const ScriptSource& b) { return a.source < b.source; });
    return sources;
}

namespace {

bool readWholeFile(const std::string& path, std::string& content)
{
    // Binary mode avoids newline translation, which matters because buildSources compares the
    // content byte by byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    // For an empty file this sets the fail bit on buffer, but str() still returns an empty string,
    // so the file counts as read.
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

} // namespace

// Assembles every source and compares the result with the file on disk. With write false it only
// reports binaries that are missing or differ; with write true it replaces them. A problem with
// one source is added to problems and the next is still handled.
void buildSources(const std::string& sourcesRoot, const std::string& resourcesRoot, bool write,
                  std::vector<std::string>& problems)
{
    for (const ScriptSource& source : findSources(sourcesRoot, resourcesRoot)) {
        std::string text;
        if (!readWholeFile(source.source, text)) {
            problems.push_back(source.source + ": cannot be read");
            continue;
        }
        std::string bytes;
        std::string error;
        if (!assemble(text, bytes, error)) {
            problems.push_back(source.source + ": " + error);
            continue;
        }
        std::string committed;
        const bool present = readWholeFile(source.binary, committed);
        // A binary that already matches is not rewritten, so its modification time stays as it is.
        if (present && committed == bytes) {
            continue;
        }
        if (!write) {
            problems.push_back(source.binary + (present ? ": differs from its source" : ": missing"));
            continue;
        }
        // Opening an output stream does not create folders, so they have to exist before the
        // temporary file is opened.
        std::filesystem::create_directories(std::filesystem::path(source.binary).parent_path());
        // The temporary file lies beside the target, so the rename stays within one folder, and a
        // write that fails halfway leaves the old binary in place.
        const std::string temporary = source.binary + ".tmp";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so a full disk may show only now; the stream is
        // therefore tested after this call.
        out.close();
        std::error_code failure;
        // If the stream failed, the rename is not tried. Otherwise the comma operator runs the
        // rename first and then tests its error code.
        if (!out || (std::filesystem::rename(temporary, source.binary, failure), failure)) {
            // Passing the error code keeps remove from throwing, so the problem is still recorded
            // and the loop goes on.
            std::filesystem::remove(temporary, failure);
            problems.push_back(source.binary + ": cannot be written");
        }
    }
}

} // namespace scripttext
