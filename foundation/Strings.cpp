/*
 * Text helpers for values, paths, dates and names read from outside. Formatter gathers its
 * arguments in m_args and fills m_text in place; the free functions keep no state between calls,
 * and trim() alone changes its argument. The functions that count or cut UTF-8 share one test: a
 * byte of the form 10xxxxxx continues a character, and any other byte begins one.
 */
#include "foundation/Strings.h"

#include <cctype>
#include <clocale>
#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>

namespace qz::tools::strings {
namespace {

// Default stream formatting decides the text: true gives "1", and the double 1234567.0 gives
// "1.23457e+06".
template <typename T>
std::string streamed(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

std::string toString(int value)
{
    return streamed(value);
}
std::string toString(unsigned int value)
{
    return streamed(value);
}
std::string toString(long value)
{
    return streamed(value);
}
std::string toString(unsigned long value)
{
    return streamed(value);
}
std::string toString(long long value)
{
    return streamed(value);
}
std::string toString(unsigned long long value)
{
    return streamed(value);
}
std::string toString(float value)
{
    return streamed(value);
}
std::string toString(double value)
{
    return streamed(value);
}
std::string toString(bool value)
{
    return streamed(value);
}
std::string toString(char value)
{
    return std::string(1, value);
}
// A null pointer gives the empty text, since building a std::string from null is undefined.
std::string toString(const char* value)
{
    return value != nullptr ? std::string(value) : std::string();
}
std::string toString(const std::string& value)
{
    return value;
}

Formatter::Formatter(std::string pattern) : m_text(std::move(pattern)), m_marker("#") {}

Formatter::Formatter(std::string pattern, std::string marker) : m_text(std::move(pattern)), m_marker(std::move(marker))
{
}

// Replaces inside m_text itself, so after one build the placeholders are gone and a second
// format() would have nothing left to fill.
std::string Formatter::build()
{
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        const std::string placeholder = m_marker + std::to_string(i + 1);
        const std::string& argument = m_args[i];
        std::size_t position = m_text.find(placeholder);
        while (position != std::string::npos) {
            m_text.replace(position, placeholder.size(), argument);
            // Go on after the inserted text so an argument is never expanded again by itself.
            position = m_text.find(placeholder, position + argument.size());
        }
    }
    return m_text;
}

// "a,,b" gives "a", "" and "b"; a delimiter at the very end adds a last empty piece.
std::vector<std::string> split(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string& trim(std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return text;
    }
    const std::size_t last = text.find_last_not_of(' ');
    // The tail goes first, while last still counts from the old start. For "  ab " first is 2 and
    // last is 3: erasing from 4 leaves "  ab", then erasing 2 leaves "ab".
    text.erase(last + 1);
    text.erase(0, first);
    return text;
}

std::string toLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result) {
        // Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8
        // characters pass through untouched.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    // An empty from would match at start each time without moving it on, and the loop below would
    // never end.
    if (from.empty()) return text;
    std::string result;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result += to;
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string removeExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// The dot belongs to the result: "a.tar.gz" gives ".gz", and removeExtension() gives the matching
// "a.tar".
std::string getExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string lastPathComponent(const std::string& path)
{
    // Both kinds of slash end a folder here, while removeLastPathComponent() cuts at '/' only.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string removeLastPathComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::tm parseDate(const std::string& text)
{
    std::tm result{};
    std::istringstream in(text);
    // A null second argument only asks for the current locale's name and changes nothing.
    const char* localeName = std::setlocale(LC_ALL, nullptr);
    try {
        in.imbue(std::locale(localeName != nullptr ? localeName : "C"));
    } catch (const std::exception&) {
        // std::locale throws when it does not know the name; the classic locale then reads the
        // date.
        in.imbue(std::locale::classic());
    }
    std::tm parsed{};
    in >> std::get_time(&parsed, "%Y-%m-%d %H:%M");
    // Keep only the fields the parse reached, in pattern order.
    result = parsed;
    return result;
}

bool toBool(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word == "true";
}

bool isSafeResourceName(const std::string& name, const std::string& prefix)
{
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) {
        return false;
    }
    // Taken as unsigned so that UTF-8 bytes from 0x80 up are not mistaken for control bytes, as
    // negative chars would be.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') {
            return false;
        }
    }
    return prefix.empty() || name.compare(0, prefix.size(), prefix) == 0;
}

std::string safeFileStem(const std::string& title)
{
    static const std::string kForbidden = "/\\:*?\"<>|";
    std::string stem = title;
    for (char& c : stem) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || kForbidden.find(c) != std::string::npos) c = '_';
    }
    if (!stem.empty() && stem[0] == '.') stem[0] = '_';
    constexpr size_t kMaxBytes = 200;
    if (stem.size() > kMaxBytes) {
        // stem[cut] is the first byte to be dropped. If a three-byte character fills bytes 199 to
        // 201, byte 200 is a continuation, so cut backs up to 199 and the whole character goes.
        size_t cut = kMaxBytes;
        // Back up over continuation bytes so that no character is split.
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem.resize(cut);
    }
    return stem.empty() ? "_" : stem;
}

bool isSafeId(const std::string& id)
{
    // Refusing a leading '.' also rules out "." and "..", which the allowed characters alone would
    // let through.
    if (id.empty() || id.size() > 128 || id[0] == '.') return false;
    for (const char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool isValidUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if ((c & 0xe0) == 0xc0) {
            length = 2;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a character cut off at the end of the
        // text is refused without reading past it.
        if (i + length > size) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xc0) != 0x80) return false;
            code = (code << 6) | (bytes[i + k] & 0x3f);
        }
        // Smallest code that needs each length, indexed by length. The bytes C0 AF decode to 0x2F
        // in two bytes, below 0x80, and are refused as overlong.
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += length;
    }
    return true;
}

size_t utf8Length(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string utf8Prefix(const std::string& text, size_t characters)
{
    size_t begun = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // The cut falls where the next character begins, so the last one kept has all its bytes:
        // for "é1" and 1 character, '1' at byte 2 ends the prefix and both bytes of "é" stay.
        if (begun == characters) return text.substr(0, i);
        ++begun;
    }
    return text;
}

} // namespace qz::tools::strings
