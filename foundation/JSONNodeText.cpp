// The text of a JSON tree: the compact writer and the reader.
//
// Both work on the tree directly. The writer prints what the game has always written (keys in
// byte order, whole numbers below 1e17 as integers, other numbers with 17 significant digits,
// names and texts escaped only where JSON needs it). The reader takes plain JSON in one pass;
// anything it does not take as a whole (comments, text after the value, numbers a double cannot
// hold exactly as written, "\u" escapes of surrogates, very deep nesting, broken text) is read by
// the JSON library instead, which decides what it makes of it and what it refuses.
#include "foundation/JSONNode.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cctype>
#include <cmath>
#include <exception>
#include <cstdint>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <json/json.h>

#include "foundation/HugePages.h"
#include "foundation/Log.h"

namespace qz::tools {

// ---------------------------------------------------------------- writing

namespace json {

void appendNumberText(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        // What the JSON library prints for them: NaN as null, infinities as overflowing numbers.
        out += std::isnan(value) ? "null" : value < 0.0 ? "-1e+9999" : "1e+9999";
        return;
    }
    char buffer[48];
    char* end = nullptr;
    if (std::trunc(value) == value && std::fabs(value) < 1e17 && !(value == 0.0 && std::signbit(value))) {
        end = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<long long>(value)).ptr;
    } else {
        end = std::to_chars(buffer, buffer + sizeof(buffer) - 2, value, std::chars_format::general, 17).ptr;
        if (std::none_of(buffer, end, [](char c) { return c == '.' || c == 'e'; })) {
            // Only -0 gets here: the ".0" marks it as no integer.
            *end++ = '.';
            *end++ = '0';
        }
    }
    out.append(buffer, end);
}

namespace {

// How each byte goes into a quoted text: 0 as it is, 1 as a two-character escape, 2 as \u00XX.
const std::array<uint8_t, 256> kEscapeKinds = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 2;
    for (int c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'}) table[c] = 1;
    return table;
}();

} // namespace

size_t quotedTextLength(const char* text, size_t length)
{
    size_t size = length + 2;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t kind = kEscapeKinds[static_cast<unsigned char>(text[i])];
        size += kind == 0 ? 0 : kind == 1 ? 1 : 5;
    }
    return size;
}

void reserveText(std::string& text, size_t size)
{
    text.reserve(size);
    // A large buffer is asked for in huge pages where the system allows them: touching it page by
    // page costs more than writing it where memory is short.
    if (text.capacity() >= kHugePageWorthy) adviseHugePages(text.data(), text.capacity());
}

void appendEscapedText(std::string& out, const char* text, size_t length)
{
    const std::array<uint8_t, 256>& kinds = kEscapeKinds;
    static const char* const hex = "0123456789abcdef";
    const char* run = text;
    const char* const end = text + length;
    for (const char* p = text; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const uint8_t kind = kinds[c];
        if (kind == 0) continue;
        out.append(run, p);
        run = p + 1;
        if (kind == 1) {
            const char escaped[2] = {'\\', c == '\b'   ? 'b'
                                           : c == '\f' ? 'f'
                                           : c == '\n' ? 'n'
                                           : c == '\r' ? 'r'
                                           : c == '\t' ? 't'
                                                       : static_cast<char>(c)};
            out.append(escaped, 2);
        } else {
            const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(escaped, 6);
        }
    }
    out.append(run, end);
}

void appendQuotedText(std::string& out, const char* text, size_t length)
{
    out += '"';
    appendEscapedText(out, text, length);
    out += '"';
}

void TextHooks::add(const JSONNode* node, size_t sizeHint, Writer writer)
{
    hooks[node] = {sizeHint, std::move(writer)};
}

const TextHooks::Writer* TextHooks::find(const JSONNode* node, size_t* sizeHint) const
{
    const auto it = hooks.find(node);
    if (it == hooks.end()) return nullptr;
    if (sizeHint != nullptr) *sizeHint = it->second.first;
    return &it->second.second;
}

} // namespace json

namespace {

class TextWriter {
public:
    // With cuts, hooked members are not written but marked where they stand.
    TextWriter(std::string& text, const json::TextHooks* hooks, std::vector<json::PendingText::Cut>* cuts = nullptr)
        : out(text), hooks(hooks), cuts(cuts)
    {
    }

    void write(const JSONNode* node)
    {
        if (node == nullptr) {
            out += "null";
            return;
        }
        if (hooks != nullptr) {
            size_t hint = 0;
            if (const json::TextHooks::Writer* writer = hooks->find(node, &hint)) {
                if (cuts != nullptr) {
                    cuts->push_back({out.size(), hint, *writer});
                } else {
                    (*writer)(out);
                }
                return;
            }
        }
        switch (node->getKind()) {
        case JSONNode::Kind::Object:
            writeObject(*node);
            break;
        case JSONNode::Kind::Array: {
            out += '[';
            bool first = true;
            for (const JSONNode* element : node->as_array()) {
                if (!first) out += ',';
                first = false;
                write(element);
            }
            out += ']';
            break;
        }
        case JSONNode::Kind::String:
            json::appendQuotedText(out, node->as_string().data(), node->as_string().size());
            break;
        case JSONNode::Kind::Number:
            json::appendNumberText(out, node->as_double());
            break;
        case JSONNode::Kind::Null:
        default:
            out += "null";
            break;
        }
    }

    // The length of a tree's text, exact but for numbers (at most 25 characters each), so that
    // the text is written into one buffer without growing copies.
    // Hooked members count with their writers' hints.
    size_t length(const JSONNode* node) const
    {
        if (node == nullptr) return 4;
        size_t hint = 0;
        if (hooks != nullptr && hooks->find(node, &hint) != nullptr) return hint;
        switch (node->getKind()) {
        case JSONNode::Kind::Object: {
            size_t size = 2;
            for (const auto& [key, child] : node->as_object()) {
                size += json::quotedTextLength(key.data(), key.size()) + 2 + length(child);
            }
            return size;
        }
        case JSONNode::Kind::Array: {
            size_t size = 2;
            for (const JSONNode* element : node->as_array()) size += 1 + length(element);
            return size;
        }
        case JSONNode::Kind::String:
            return json::quotedTextLength(node->as_string().data(), node->as_string().size());
        case JSONNode::Kind::Number:
            return 25;
        default:
            return 4;
        }
    }

private:
    void writeObject(const JSONNode& node)
    {
        // Keys in ascending byte order.
        std::vector<const JSONNode::Children::value_type*> members;
        members.reserve(node.as_object().size());
        for (const auto& entry : node.as_object()) members.push_back(&entry);
        std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        out += '{';
        bool first = true;
        for (const auto* member : members) {
            if (!first) out += ',';
            first = false;
            json::appendQuotedText(out, member->first.data(), member->first.size());
            out += ':';
            write(member->second);
        }
        out += '}';
    }

    std::string& out;
    const json::TextHooks* hooks;
    std::vector<json::PendingText::Cut>* cuts;
};

std::string writeText(const JSONNode* node, const json::TextHooks* hooks)
{
    std::string text;
    TextWriter writer(text, hooks);
    json::reserveText(text, writer.length(node) + 1);
    writer.write(node);
    text += '\n';
    return text;
}

} // namespace

std::string JSONNode::toString(const JSONNode* node)
{
    return writeText(node, nullptr);
}

std::string JSONNode::toString(const JSONNode* node, const json::TextHooks& hooks)
{
    return writeText(node, hooks.empty() ? nullptr : &hooks);
}

json::PendingText JSONNode::toPendingString(const JSONNode* node, const json::TextHooks& hooks)
{
    json::PendingText pending;
    TextWriter writer(pending.tree, &hooks, &pending.cuts);
    writer.write(node);
    pending.tree += '\n';
    return pending;
}

std::string json::PendingText::finish() const
{
    size_t size = tree.size();
    for (const Cut& cut : cuts) size += cut.sizeHint;
    std::string text;
    reserveText(text, size);
    size_t from = 0;
    for (const Cut& cut : cuts) {
        text.append(tree, from, cut.at - from);
        cut.writer(text);
        from = cut.at;
    }
    text.append(tree, from, std::string::npos);
    return text;
}

// ---------------------------------------------------------------- reading

namespace {

// The first quote or backslash from p on, or end, searched sixteen bytes at a time (for long
// texts with few escapes).
const char* findQuoteOrBackslash(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        if (hits != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(hits));
        }
        p += 16;
    }
#endif
    while (p != end && *p != '"' && *p != '\\') ++p;
    return p;
}

// Plain JSON read straight into a tree. read() answers null for any text it does not take as a
// whole; the caller then hands the text to the JSON library.
class TextReader {
public:
    // With a source, texts of kViewSize bytes and more stay in it (views) instead of being copied.
    TextReader(const char* begin, const char* end, const std::shared_ptr<const std::string>* source = nullptr)
        : p(begin), end(end), source(source)
    {
    }

    static constexpr size_t kViewSize = size_t(64) << 10;

    // Reads a whole quoted text's inside (no quotes) that was checked before.
    static void unescape(const char* begin, const char* end, std::string& out)
    {
        TextReader reader(begin, end);
        reader.characters(out, end);
    }

    JSONNode* read()
    {
        std::unique_ptr<JSONNode> root(value(0));
        if (!root) return nullptr;
        skipBlanks();
        return p == end ? root.release() : nullptr;
    }

private:
    // Deeper documents are left to the library, which refuses them past its own limit.
    static constexpr int kMaxDepth = 500;

    void skipBlanks()
    {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }

    bool take(char c)
    {
        skipBlanks();
        if (p == end || *p != c) return false;
        ++p;
        return true;
    }

    bool takeWord(const char* word, size_t length)
    {
        if (static_cast<size_t>(end - p) < length || !std::equal(word, word + length, p)) return false;
        p += length;
        return true;
    }

    JSONNode* value(int depth)
    {
        skipBlanks();
        if (p == end || depth > kMaxDepth) return nullptr;
        switch (*p) {
        case '{':
            ++p;
            return object(depth);
        case '[':
            ++p;
            return array(depth);
        case '"': {
            ++p;
            if (source != nullptr) {
                const char* const from = p;
                if (!skipString()) return nullptr;
                const size_t size = static_cast<size_t>(p - 1 - from);
                if (size >= kViewSize) {
                    return JSONNode::newView(*source, static_cast<size_t>(from - (*source)->data()), size);
                }
                p = from;
            }
            std::string text;
            if (!string(text)) return nullptr;
            return JSONNode::newString(std::move(text));
        }
        case 't':
            return takeWord("true", 4) ? JSONNode::newBool(true) : nullptr;
        case 'f':
            return takeWord("false", 5) ? JSONNode::newBool(false) : nullptr;
        case 'n':
            return takeWord("null", 4) ? JSONNode::newNull() : nullptr;
        default: {
            double number = 0.0;
            return this->number(number) ? JSONNode::newNumber(number) : nullptr;
        }
        }
    }

    JSONNode* object(int depth)
    {
        std::unique_ptr<JSONNode> node(JSONNode::newObject());
        if (take('}')) return node.release();
        std::string key;
        do {
            if (!take('"') || !string(key) || !take(':')) return nullptr;
            JSONNode* member = value(depth + 1);
            if (member == nullptr) return nullptr;
            node->addNodeToObject(key, member); // a repeated key keeps its last value
        } while (take(','));
        return take('}') ? node.release() : nullptr;
    }

    JSONNode* array(int depth)
    {
        std::unique_ptr<JSONNode> node(JSONNode::newArray());
        if (take(']')) return node.release();
        do {
            JSONNode* element = value(depth + 1);
            if (element == nullptr) return nullptr;
            node->addNodeToArray(element);
        } while (take(','));
        return take(']') ? node.release() : nullptr;
    }

    // After the opening quote, up to and past the closing one. Bytes other than the quote and
    // the backslash are taken as they stand, as the library takes them.
    bool string(std::string& out)
    {
        out.clear();
        // Long texts (a world's particle records) are sized first: one buffer, no growing copies.
        const size_t available = static_cast<size_t>(end - p);
        size_t close = 0;
        while (close < available) {
            close = static_cast<size_t>(findQuoteOrBackslash(p + close, end) - p);
            if (close >= available || p[close] == '"') break;
            close += 2; // past the escaped character
        }
        if (close >= available) return false;
        if (close > 4096) json::reserveText(out, close);
        return characters(out, p + close);
    }

    // The characters up to the quote at close (or the end), then past that quote.
    bool characters(std::string& out, const char* close)
    {
        while (true) {
            const char* run = p;
            while (p != close && *p != '\\') ++p;
            out.append(run, p);
            if (p == close) {
                if (p != end) ++p;
                return true;
            }
            ++p;
            if (p == end) return false;
            switch (*p++) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!codePoint(out)) return false;
                break;
            default:
                return false;
            }
        }
    }

    // After the opening quote: past the closing one, if every escape up to it is one the
    // reader takes (nothing is copied).
    bool skipString()
    {
        while (true) {
            // The runs between escapes are short in a document's records: byte by byte.
            while (p != end && *p != '"' && *p != '\\') ++p;
            if (p == end) return false;
            if (*p++ == '"') return true;
            if (p == end) return false;
            switch (*p++) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'u': {
                if (end - p < 4 ||
                    !std::all_of(p, p + 4, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
                    return false;
                }
                unsigned code = 0;
                std::from_chars(p, p + 4, code, 16);
                if (code >= 0xD800 && code <= 0xDFFF) return false;
                p += 4;
                break;
            }
            default:
                return false;
            }
        }
    }

    // Four hex digits of a code point outside the surrogates, written as UTF-8.
    bool codePoint(std::string& out)
    {
        if (end - p < 4) return false;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p++;
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
            code = code * 16 + digit;
        }
        if (code >= 0xD800 && code <= 0xDFFF) return false; // pairs and lone halves: the library's call
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? as the library reads it: a whole number
    // (no point, no exponent) as an integer, so "-0" is plain zero; numbers a double holds
    // only as infinity or below its normal range are left to the library.
    bool number(double& out)
    {
        const char* q = p;
        bool nonZero = false; // a digit other than 0 before the exponent
        auto digits = [&] {
            const char* from = q;
            while (q != end && *q >= '0' && *q <= '9') ++q;
            return q != from;
        };
        auto mantissa = [&](const char* from) {
            nonZero = nonZero || std::any_of(from, q, [](char c) { return c >= '1' && c <= '9'; });
        };
        if (q != end && *q == '-') ++q;
        const char* first = q;
        if (!digits() || (*first == '0' && q != first + 1)) return false;
        mantissa(first);
        bool whole = true;
        if (q != end && *q == '.') {
            const char* fraction = ++q;
            if (!digits()) return false;
            mantissa(fraction);
            whole = false;
        }
        if (q != end && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q != end && (*q == '+' || *q == '-')) ++q;
            if (!digits()) return false;
            whole = false;
        }
        const auto parsed = std::from_chars(p, q, out);
        if (parsed.ec != std::errc() || parsed.ptr != q || !std::isfinite(out) ||
            (out != 0.0 && std::fabs(out) < DBL_MIN) || (out == 0.0 && nonZero)) {
            return false;
        }
        if (whole && out == 0.0) out = 0.0;
        p = q;
        return true;
    }

    const char* p;
    const char* const end;
    const std::shared_ptr<const std::string>* source;
};

JSONNode* fromValue(const Json::Value& value)
{
    switch (value.type()) {
    case Json::objectValue: {
        JSONNode* node = JSONNode::newObject();
        for (auto it = value.begin(); it != value.end(); ++it) {
            node->addNodeToObject(it.name(), fromValue(*it));
        }
        return node;
    }
    case Json::arrayValue: {
        JSONNode* node = JSONNode::newArray();
        for (const Json::Value& element : value) {
            node->addNodeToArray(fromValue(element));
        }
        return node;
    }
    case Json::stringValue:
        return JSONNode::newString(value.asString());
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return JSONNode::newNumber(value.asDouble());
    case Json::booleanValue:
        return JSONNode::newBool(value.asBool());
    case Json::nullValue:
    default:
        return JSONNode::newNull();
    }
}

} // namespace

struct JSONNode::TextView {
    std::shared_ptr<const std::string> source;
    size_t offset = 0;
    size_t size = 0;
    std::once_flag once;
    std::string text;
};

JSONNode* JSONNode::newView(std::shared_ptr<const std::string> source, size_t offset, size_t size)
{
    JSONNode* node = new JSONNode(Kind::String);
    node->m_view = std::make_shared<TextView>();
    node->m_view->source = std::move(source);
    node->m_view->offset = offset;
    node->m_view->size = size;
    return node;
}

const std::string& JSONNode::viewText(TextView& view)
{
    std::call_once(view.once, [&view] {
        const char* begin = view.source->data() + view.offset;
        json::reserveText(view.text, view.size);
        TextReader::unescape(begin, begin + view.size, view.text);
    });
    return view.text;
}

std::string json::unescapeText(std::string_view escaped)
{
    std::string text;
    TextReader::unescape(escaped.data(), escaped.data() + escaped.size(), text);
    return text;
}

bool JSONNode::escapedText(std::string_view& text) const
{
    if (m_kind != Kind::String || !m_view) return false;
    text = std::string_view(m_view->source->data() + m_view->offset, m_view->size);
    return true;
}

namespace {

// Reads a text (its long texts kept in source when there is one): plain JSON by the tree's own
// reader, anything else by the library.
JSONNode* readText(const std::string& text, const std::shared_ptr<const std::string>* source, bool* error)
{
    if (error != nullptr) {
        *error = false;
    }
    if (JSONNode* node = TextReader(text.data(), text.data() + text.size(), source).read()) {
        return node;
    }
    if (error != nullptr) {
        *error = true;
    }
    Json::Value root;
    try {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
#pragma GCC diagnostic pop
        if (!reader.parse(text, root, false)) {
            return nullptr;
        }
    } catch (const std::exception& e) {
        log("[JSONNode::parse] ERROR: %s", e.what());
        return nullptr;
    }
    JSONNode* node = fromValue(root);
    if (error != nullptr) {
        *error = false;
    }
    return node;
}

} // namespace

JSONNode* JSONNode::parse(std::shared_ptr<const std::string> text, bool* error)
{
    if (!text) {
        if (error != nullptr) *error = true;
        return nullptr;
    }
    return readText(*text, &text, error);
}

JSONNode* JSONNode::parse(const std::string& text, bool* error)
{
    return readText(text, nullptr, error);
}

} // namespace qz::tools
