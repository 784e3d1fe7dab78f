#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace qz::tools::strings {

// Text of one value as a default output stream writes it: integers in decimal, floating
// point in the general format with six significant digits, texts unchanged.
std::string toString(int value);
std::string toString(unsigned int value);
std::string toString(long value);
std::string toString(unsigned long value);
std::string toString(long long value);
std::string toString(unsigned long long value);
std::string toString(float value);
std::string toString(double value);
std::string toString(bool value);
std::string toString(char value);
std::string toString(const char* value);
std::string toString(const std::string& value);

// Fills numbered placeholders ("#1", "#2", ... or, with marker "##", "##1", ...) with
// its arguments, one argument at a time in order. A formatter is made for one text.
class Formatter {
public:
    explicit Formatter(std::string pattern);
    Formatter(std::string pattern, std::string marker);

    template <typename... Args>
    std::string format(const Args&... args)
    {
        m_args.reserve(m_args.size() + sizeof...(Args));
        (m_args.push_back(toString(args)), ...);
        return build();
    }

private:
    std::string build();

    std::string m_text;
    std::string m_marker;
    std::vector<std::string> m_args;
};

// Pieces between the delimiters, empty pieces kept; the empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char delimiter);

// Removes leading and trailing spaces (' ' only) from text itself and returns it.
std::string& trim(std::string& text);

std::string toLower(const std::string& text);

// Every occurrence of from (not empty) replaced by to, scanning from the left and going on
// after each replacement, so replaced text is never looked at again.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);

std::string removeExtension(const std::string& path);
std::string getExtension(const std::string& path);
std::string lastPathComponent(const std::string& path);
std::string removeLastPathComponent(const std::string& path);

// Texts as the player reads them: UTF-8 characters, not bytes. The length counts the bytes
// that begin a character; the prefix is the first `characters` characters whole (the text
// itself when it has no more).
size_t utf8Length(const std::string& text);
// The whole text is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(const std::string& text);
std::string utf8Prefix(const std::string& text, size_t characters);

// Parses "%Y-%m-%d %H:%M"; fields the parse did not reach stay zero.
std::tm parseDate(const std::string& text);

// True only for the word "true" (leading white space skipped).
bool toBool(const std::string& text);

// Whether a name read from outside (a world file, a download) may become part of a read
// path: not empty, no "..", no '\\', ':', NUL or control byte, not starting with '/', and
// starting with prefix when one is given.
bool isSafeResourceName(const std::string& name, const std::string& prefix = std::string());

// A file stem made from a title typed by a player or read from outside: control bytes, DEL
// and / \ : * ? " < > | become '_', a leading '.' becomes '_', the result is cut to 200 bytes
// at a UTF-8 character boundary, and an empty result is "_". Ordinary titles map to
// themselves.
std::string safeFileStem(const std::string& title);

// Whether an id from the server or another player may name a file: 1 to 128 bytes of
// A-Z a-z 0-9 . _ -, not starting with '.'.
bool isSafeId(const std::string& id);

} // namespace qz::tools::strings
