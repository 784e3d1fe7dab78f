// The world document: the "GameBoard" object that holds one world.
#include <cstring>
#include <memory>

#include "elements/ElectroField.h"
#include "entities/EntityManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "world/BackgroundDepot.h"
#include "world/BoardHost.h"
#include "world/ForegroundImage.h"
#include "world/GameBoard.h"
#include "world/GlobalBehaviour.h"
#include "world/NumberConversion.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

using qz::tools::JSONNode;

namespace {

// Mask index given to a particle whose cell samples a foreground pixel with non-zero alpha;
// readForeground writes it together with the texel position.
constexpr uint8_t kForegroundMaskIndex = 128;

// Holds the one image loader shared by every board in the program. As a function-local static it
// is built on the first call, so code running during static initialisation can already use it;
// until one is set it is empty, which readForeground tests for.
ForegroundImageLoader& loaderSlot()
{
    static ForegroundImageLoader loader;
    return loader;
}

// A size member of the document as an unsigned number; missing and non-number members
// give 0 (refused later, like values past the range).
uint32_t readSizeMember(const JSONNode* size, const char* key)
{
    // A "size" that is not an object is treated as one lacking both sides, so the caller needs no
    // separate type check before asking for "width" and "height".
    const JSONNode* member = size->isObject() ? size->get(key) : nullptr;
    if (member == nullptr || !member->isNumber()) {
        return 0;
    }
    return truncToUnsigned(member->as_double());
}

// Records in a "particleFlat" text: one before each '|' and one after the last unless the
// text ends there (as the reader splits it).
uint64_t countFlatRecords(std::string_view flat)
{
    // Must come first: flat.back() below is undefined on an empty view.
    if (flat.empty()) {
        return 0;
    }
    uint64_t bars = 0;
    // Each pass jumps to the next bar and steps one past it. When the bar was the last character,
    // `at` equals `end`, memchr searches zero bytes and the loop ends.
    for (const char *at = flat.data(), *end = at + flat.size();
         (at = static_cast<const char*>(std::memchr(at, '|', static_cast<size_t>(end - at)))) != nullptr; ++at) {
        ++bars;
    }
    // A final bar closes its record and opens no new one: "a|b" and "a|b|" both give 2. An empty
    // record between bars still counts, so "a||b" gives 3.
    return bars + (flat.back() != '|' ? 1 : 0);
}

// The particle records of a document's "particles": the flat text when there is one (the
// reader then reads nothing else), else every record of the per-element lists.
uint64_t countParticleRecords(const JSONNode* particles)
{
    if (particles == nullptr || !particles->isObject()) {
        return 0;
    }
    // The mere presence of the key decides. With a "particleFlat" that is not a string the result
    // is 0, even if per-element lists stand beside it, because the lists are then not looked at.
    if (particles->contains_node_at_key("particleFlat")) {
        const JSONNode* flat = particles->get("particleFlat");
        // The still-escaped text is tried first and counted in place; as_string() is the fallback
        // for a string node that offers no such view.
        std::string_view text;
        if (flat != nullptr && flat->escapedText(text)) {
            return countFlatRecords(text);
        }
        return flat != nullptr && flat->isString() ? countFlatRecords(flat->as_string()) : 0;
    }
    uint64_t count = 0;
    for (const auto& [name, list] : particles->as_object()) {
        if (list != nullptr && list->isArray()) {
            count += list->as_array().size();
        }
    }
    return count;
}

// Sums the lengths of the per-type lists. Members that are not arrays add nothing, so two lists of
// 3 and 4 records beside a stray number give 7.
uint64_t countEntityRecords(const JSONNode* entities)
{
    uint64_t count = 0;
    if (entities != nullptr && entities->isObject()) {
        for (const auto& [type, list] : entities->as_object()) {
            if (list != nullptr && list->isArray()) {
                count += list->as_array().size();
            }
        }
    }
    return count;
}

// Walks a world document's text once, building nothing, and counts what its "GameBoard"
// asks for (the last "GameBoard", "size", "entities" and "particles" count, as a repeated
// key keeps its last value). Comments of either kind are passed over. False when the text is
// not a JSON object this walk can read.
class DocumentSkim {
public:
    // Keeps pointers into the caller's text and copies none of it, so that text must outlive the
    // skim. One object serves one run(), since the walk moves `p` forward and never rewinds it.
    explicit DocumentSkim(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

    // Succeeds when the whole text is one object followed by nothing but blanks and comments. The
    // results mean something only after true is returned; a failed walk may leave partial counts
    // behind.
    bool run()
    {
        blanks();
        if (!take('{')) {
            return false;
        }
        // The walk starts at depth 0, and members() hands each value its own depth plus one. A
        // "GameBoard" that is not an object is skipped like any other member and leaves foundBoard
        // as it was.
        if (!members(0, [this](const std::string& key, int depth) {
                if (key == "GameBoard" && peek() == '{') {
                    ++p;
                    return board(depth);
                }
                return skipValue(depth);
            })) {
            return false;
        }
        blanks();
        // Anything left after the closing brace makes the text unreadable for this walk, so
        // checkDocumentText then leaves the decision to the parser.
        return p == end;
    }

    // Results of the walk, set by board(). foundBoard separates a readable text with no board from
    // one whose counts can be checked; foundSize separates a missing "size" from one that gave 0 x
    // 0.
    bool foundBoard = false;
    bool foundSize = false;
    GameBoard::DocumentCounts counts;

private:
    // Bounds the recursion between skipValue, members and elements, so deeply nested text ends the
    // walk with false instead of exhausting the stack. Depths 0 to 500 are accepted, which allows
    // 501 nested containers.
    static constexpr int kMaxDepth = 500;

    // Skips blanks and comments, then shows the next character without consuming it. The end of
    // the text reads as '\0', which matches no token, so callers need no end test of their own.
    char peek()
    {
        blanks();
        return p != end ? *p : '\0';
    }

    // Consumes the next significant character if it is `c`. On a mismatch `p` has moved past
    // blanks at most, so another token can still be tried at the same place.
    bool take(char c)
    {
        if (peek() != c) {
            return false;
        }
        ++p;
        return true;
    }

    void blanks()
    {
        while (p != end) {
            if (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') {
                ++p;
            } else if (*p == '/' && end - p >= 2 && p[1] == '/') {
                // Stops on the newline rather than after it; the next round of the outer loop
                // takes it as a blank.
                while (p != end && *p != '\n') {
                    ++p;
                }
            } else if (*p == '/' && end - p >= 2 && p[1] == '*') {
                const char* close = nullptr;
                for (const char* at = p + 2; at + 1 < end; ++at) {
                    if (at[0] == '*' && at[1] == '/') {
                        close = at;
                        break;
                    }
                }
                p = close != nullptr ? close + 2 : end;
            } else {
                // A lone '/' also ends here and stays in place, where no value or punctuation
                // accepts it.
                return;
            }
        }
    }

    // After '{': every member, the value handed to `member` (which must consume it).
    template <typename Member>
    bool members(int depth, const Member& member)
    {
        // Tested before anything is read, so each nested object is checked on entry, the empty
        // ones included.
        if (depth > kMaxDepth) {
            return false;
        }
        if (take('}')) {
            return true;
        }
        // One buffer serves all keys of this object, as string() clears it first. A nested object
        // has its own, so the key passed to `member` stays valid while the value is being walked.
        std::string key;
        do {
            // The order of the tests is the grammar: quote, key, colon, value. After a comma
            // another key is required, so {"a":1,} is refused.
            if (!take('"') || !string(&key) || !take(':') || !member(key, depth + 1)) {
                return false;
            }
        } while (take(','));
        return take('}');
    }

    // After '[': every element skipped; their number in `count`.
    bool elements(int depth, uint64_t& count)
    {
        count = 0;
        if (depth > kMaxDepth) {
            return false;
        }
        if (take(']')) {
            return true;
        }
        // At least one value must follow the bracket or a comma, so [1,] fails in skipValue. For
        // [5,{},"x"] `count` ends at 3, whatever the elements hold.
        do {
            if (!skipValue(depth + 1)) {
                return false;
            }
            ++count;
        } while (take(','));
        return take(']');
    }

    bool board(int depth)
    {
        // Starts afresh for each "GameBoard" object, so a repeated one replaces the earlier counts
        // instead of adding to them. The opening brace has already been consumed by run().
        foundBoard = true;
        foundSize = false;
        counts = GameBoard::DocumentCounts();
        return members(depth, [this](const std::string& key, int inner) {
            // Both sides go back to 0 on each "size", so a later one lacking a width cannot borrow
            // it from an earlier one. One that is not an object still sets foundSize, and its 0 x
            // 0 is then judged by checkDocumentCounts.
            if (key == "size") {
                foundSize = true;
                counts.width = 0;
                counts.height = 0;
                if (peek() != '{') {
                    return skipValue(inner);
                }
                ++p;
                counts.width = 0;
                counts.height = 0;
                return members(inner, [this](const std::string& side, int innermost) {
                    double value = 0.0;
                    // number() runs only for the two sides, as && stops on other keys. On a value
                    // such as "80" in quotes it consumes nothing, so skipValue below can pass over
                    // the string and the side keeps its 0.
                    if ((side == "width" || side == "height") && number(value)) {
                        (side == "width" ? counts.width : counts.height) = truncToUnsigned(value);
                        return true;
                    }
                    return skipValue(innermost);
                });
            }
            // Each type's list adds its length to the same total, which restarts at 0 when
            // "entities" is repeated.
            if (key == "entities" && peek() == '{') {
                ++p;
                counts.entities = 0;
                return members(inner,
                               [this](const std::string&, int innermost) { return list(innermost, counts.entities); });
            }
            if (key == "particles" && peek() == '{') {
                ++p;
                counts.particles = 0;
                // Lists are summed in `listed`, apart from the flat count, because the two may
                // come in either order. Once "particleFlat" has been seen the lists are ignored,
                // the same choice countParticleRecords makes on a parsed document.
                bool flat = false;
                uint64_t listed = 0;
                const bool read = members(inner, [&](const std::string& name, int innermost) {
                    if (name == "particleFlat") {
                        flat = true;
                        if (peek() == '"') {
                            ++p;
                            // `from` marks the first character after the opening quote. string()
                            // leaves `p` just past the closing one, so p - 1 - from is the length
                            // of the text between them: 3 for "a|b", which counts as 2 records.
                            const char* from = p;
                            if (!string(nullptr)) {
                                return false;
                            }
                            counts.particles =
                                countFlatRecords(std::string_view(from, static_cast<size_t>(p - 1 - from)));
                            return true;
                        }
                        counts.particles = 0;
                        return skipValue(innermost);
                    }
                    return list(innermost, listed);
                });
                if (!flat) {
                    counts.particles = listed;
                }
                return read;
            }
            return skipValue(inner);
        });
    }

    // A value; when it is a list, its elements are added to `total`.
    bool list(int depth, uint64_t& total)
    {
        // A value of another type is still consumed, as members() requires, but adds nothing.
        if (peek() != '[') {
            return skipValue(depth);
        }
        ++p;
        uint64_t count = 0;
        if (!elements(depth, count)) {
            return false;
        }
        total += count;
        return true;
    }

    // Consumes one value of any type, choosing by its first character. Objects and arrays recurse
    // through members() and elements() with the depth given here, which is what keeps kMaxDepth in
    // force. Anything unrecognised falls to number(), which refuses it.
    bool skipValue(int depth)
    {
        switch (peek()) {
        case '{':
            ++p;
            return members(depth, [this](const std::string&, int inner) { return skipValue(inner); });
        case '[': {
            ++p;
            uint64_t ignored = 0;
            return elements(depth, ignored);
        }
        case '"':
            ++p;
            return string(nullptr);
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default: {
            double ignored = 0.0;
            return number(ignored);
        }
        }
    }

    // Relies on the peek() in skipValue having already moved `p` to the first letter. The length
    // is compared first so that memcmp does not read past the end of the text.
    bool word(const char* text)
    {
        const size_t length = std::strlen(text);
        if (static_cast<size_t>(end - p) < length || std::memcmp(p, text, length) != 0) {
            return false;
        }
        p += length;
        return true;
    }

    bool number(double& value)
    {
        blanks();
        const char* from = p;
        // Gathers every character that can occur in a number without checking their order; strtod
        // judges the result below.
        while (p != end && (std::strchr("+-.eE", *p) != nullptr || (*p >= '0' && *p <= '9'))) {
            ++p;
        }
        // Nothing gathered means the value is no number. The limit of 64 characters keeps the copy
        // below small; a longer number makes the walk fail, and the parser decides instead.
        if (p == from || p - from > 64) {
            return false;
        }
        // The viewed text need not end in a zero, which strtod needs, hence the copy.
        const std::string digits(from, p);
        char* stop = nullptr;
        value = std::strtod(digits.c_str(), &stop);
        // The whole token must have been used: for "1-2" strtod stops after the 1 and the token is
        // refused.
        return stop == digits.c_str() + digits.size();
    }

    // After the opening quote, past the closing one. Keys (`out` given) have their escapes of
    // plain characters undone; a key with any other escape reads as no key of interest.
    bool string(std::string* out)
    {
        if (out != nullptr) {
            out->clear();
        }
        while (p != end) {
            const char c = *p++;
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                if (out != nullptr) {
                    out->push_back(c);
                }
                continue;
            }
            if (p == end) {
                return false;
            }
            const char escaped = *p++;
            if (out == nullptr) {
                continue;
            }
            if (escaped == '"' || escaped == '\\' || escaped == '/') {
                out->push_back(escaped);
            } else if (escaped == 'u' && end - p >= 4) {
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = *p++;
                    const int digit = h >= '0' && h <= '9'   ? h - '0'
                                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                             : -1;
                    // A character that is no hex digit lifts the code to 0x10000. Further digits
                    // only raise it, so it can't fall back into the plain range tested below.
                    code = digit < 0 ? 0x10000 : code * 16 + static_cast<unsigned>(digit);
                }
                out->push_back(code > 0 && code < 0x80 ? static_cast<char>(code) : '\0');
            } else {
                out->push_back('\0');
            }
        }
        return false;
    }

    // The next unread character and the end of the text; `p` never passes `end`, and each read is
    // preceded by a test against it.
    const char* p;
    const char* end;
};

} // namespace

bool GameBoard::checkDocumentCounts(const DocumentCounts& counts, std::string& reason)
{
    // Applying the height rule again to an already adjusted height changes nothing, so both the
    // raw counts of the skim and the adjusted ones of deserialize can be passed. A 600 x 10
    // document is judged as 600 x 80.
    const uint32_t h = adjustedHeight(counts.width, counts.height);
    if (!isValidSize(counts.width, h)) {
        reason = qz::tools::strings::Formatter("invalid size #1 x #2").format(counts.width, h);
        return false;
    }
    // A count equal to the limit passes: a 600 x 80 world may carry 48000 particle records, and
    // 48001 are refused. `reason` is written only when the answer is false.
    if (counts.particles > maxParticles(counts.width, h)) {
        reason = qz::tools::strings::Formatter("#1 particle records, more than the #2 cells of a #3 x #4 world")
                     .format(counts.particles, maxParticles(counts.width, h), counts.width, h);
        return false;
    }
    if (counts.entities > maxEntities()) {
        reason = qz::tools::strings::Formatter("#1 entity records, more than the #2 entities a world holds")
                     .format(counts.entities, maxEntities());
        return false;
    }
    return true;
}

bool GameBoard::checkDocumentText(std::string_view text, std::string& reason)
{
    DocumentSkim skim(text);
    if (!skim.run() || !skim.foundBoard) {
        return true; // not read this way: the parser and the board reader decide
    }
    if (!skim.foundSize) {
        // The board reader refuses a board without a size; the records are held to what the
        // largest board holds until then.
        DocumentCounts largest = skim.counts;
        largest.width = MAX_SIDE;
        // MAX_CELLS is 1920000, and divided by 16384 it rounds down to 117. The records are thus
        // held to 16384 x 117 = 1916928 particles, and the height of 117 is already above the
        // 80-row minimum.
        largest.height = static_cast<uint32_t>(MAX_CELLS / MAX_SIDE);
        return checkDocumentCounts(largest, reason);
    }
    return checkDocumentCounts(skim.counts, reason);
}

// Replaces the loader for all boards; foregrounds already read are not loaded again. Passing an
// empty one returns the program to keeping foreground names without marking cells.
void setForegroundImageLoader(ForegroundImageLoader loader)
{
    loaderSlot() = std::move(loader);
}

const ForegroundImageLoader& getForegroundImageLoader()
{
    // A reference to the shared slot, not a copy: a loader set later shows through it.
    return loaderSlot();
}

// ---------------------------------------------------------------------------------------
// Writing

JSONNode* GameBoard::serialize()
{
    return writeDocument(nullptr);
}

JSONNode* GameBoard::serialize(qz::tools::json::TextHooks& hooks)
{
    return writeDocument(&hooks);
}

// Builds the whole document for both serialize() forms; null `hooks` means that particles and
// temperature are written into nodes like the rest. Member names must match those deserialize
// looks up, as it passes over unknown ones without a word. The caller receives the root node.
JSONNode* GameBoard::writeDocument(qz::tools::json::TextHooks* hooks)
{
    JSONNode* document = JSONNode::newObject();
    JSONNode* size = JSONNode::newObject();
    size->addNodeToObject("width", JSONNode::newNumber(grid ? grid->getWidth() : width));
    size->addNodeToObject("height", JSONNode::newNumber(grid ? grid->getHeight() : height));
    document->addNodeToObject("size", size);
    document->addNodeToObject("clock", clock.serialize());
    document->addNodeToObject("background", JSONNode::newString(background.key));
    if (hasForeground) {
        document->addNodeToObject("foreground", JSONNode::newString(foregroundName));
    }

    JSONNode* particles = JSONNode::newObject();
    if (grid && hooks != nullptr) {
        grid->writeParticles(*particles, *hooks);
    } else if (grid) {
        grid->writeParticles(*particles);
    } else {
        // Without a grid an empty flat text is still written, so "particles" keeps its usual form
        // and counts as 0 records when read.
        particles->addNodeToObject("particleFlat", JSONNode::newEmptyString());
    }
    document->addNodeToObject("particles", particles);
    document->addNodeToObject("entities", entityManager->serializeEntities());

    document->addNodeToObject("electroField", electroField ? electroField->serialize() : JSONNode::newObject());
    JSONNode* temperatureState = !temperature       ? JSONNode::newObject()
                                 : hooks != nullptr ? temperature->serialize(*hooks)
                                                    : temperature->serialize();
    document->addNodeToObject("temperature", temperatureState);
    document->addNodeToObject("weather", weather ? weather->serialize() : JSONNode::newObject());

    if (!globalBehaviours.empty()) {
        JSONNode* behaviours = JSONNode::newObject();
        for (const auto& behaviour : globalBehaviours) {
            JSONNode* state = behaviour->serialize();
            // A behaviour with nothing to save leaves no member. Its node has not been handed to a
            // parent, so it must be deleted here or it would leak.
            if (state == nullptr || state->isNull()) {
                delete state;
                continue;
            }
            behaviours->addNodeToObject(behaviour->getName().text(), state);
        }
        document->addNodeToObject("globalBehaviours", behaviours);
    }

    JSONNode* countdown = JSONNode::newObject();
    countdown->addNodeToObject("countdownTotalTime", JSONNode::newNumber(countdownTotalTime));
    countdown->addNodeToObject("countdownRemainingTime", JSONNode::newNumber(countdownRemainingTime));
    countdown->addNodeToObject("isCountdownTimerRunning", JSONNode::newBool(isCountdownTimerRunning));
    document->addNodeToObject("countdownTimer", countdown);
    document->addNodeToObject("limitParticleSystems", JSONNode::newBool(limitParticleSystems));
    document->addNodeToObject("lutTableID", JSONNode::newString(lutTableID));
    return document;
}

// ---------------------------------------------------------------------------------------
// Reading

bool GameBoard::deserialize(const JSONNode* document)
{
    // Everything up to reset() only inspects the document, which is what leaves the board
    // untouched on a refusal. Later members are optional, and none of them can turn the result to
    // false.
    const JSONNode* size = document != nullptr && document->isObject() ? document->get("size") : nullptr;
    if (size == nullptr) {
        qz::tools::log("[GameBoard::deserialize] no size");
        return false;
    }
    const uint32_t w = readSizeMember(size, "width");
    const uint32_t h = adjustedHeight(w, readSizeMember(size, "height"));
    if (!isValidSize(w, h)) {
        qz::tools::log("[GameBoard::deserialize] invalid size %u x %u", w, h);
        return false;
    }
    // More records than such a board holds: refused before anything is made for them.
    const DocumentCounts counts{w, h, countEntityRecords(document->get("entities")),
                                countParticleRecords(document->get("particles"))};
    std::string reason;
    if (!checkDocumentCounts(counts, reason)) {
        qz::tools::log("[GameBoard::deserialize] %s", reason.c_str());
        return false;
    }
    // From here on the old world is gone. A successful reset has built the grid and the fields for
    // w x h, so the readers below use them without null tests, and it must precede them because it
    // would discard what they read.
    if (!reset(w, h)) {
        return false; // more than a board may take here (logged)
    }

    const JSONNode* clockNode = document->get("clock");
    if (clockNode != nullptr && clockNode->isObject()) {
        clock.deserialize(clockNode);
    }
    readBackground(document->get("background"));

    if (const JSONNode* particles = document->get("particles")) {
        grid->readParticles(*particles);
    }
    if (const JSONNode* entities = document->get("entities")) {
        if (entities->isObject()) {
            entityManager->deserializeEntities(entities);
        }
    }
    if (const JSONNode* node = document->get("electroField")) {
        electroField->deserialize(node);
    }
    if (const JSONNode* node = document->get("temperature")) {
        temperature->deserialize(node);
    }
    if (const JSONNode* node = document->get("weather")) {
        weather->deserialize(node);
    }
    readGlobalBehaviours(document->get("globalBehaviours"));
    readCountdown(document->get("countdownTimer"));

    const JSONNode* limit = document->get("limitParticleSystems");
    if (limit != nullptr && limit->isNumber()) {
        limitParticleSystems = limit->as_double() != 0.0;
    }
    const JSONNode* lut = document->get("lutTableID");
    if (lut != nullptr && lut->isString()) {
        const std::string& name = lut->as_string();
        // This one name is replaced by the default table; other names must pass the resource name
        // test. A refused or missing name leaves lutTableID alone.
        if (name == "LUTTableZombies") {
            lutTableID = DEFAULT_LUT_TABLE;
        } else if (qz::tools::strings::isSafeResourceName(name)) {
            lutTableID = name;
        } else {
            qz::tools::log("[GameBoard::deserialize] refused look-up table name");
        }
    }
    // Comes after the particles were read, because marking the foreground writes into the grid's
    // particles.
    if (const JSONNode* foreground = document->get("foreground")) {
        readForeground(foreground->isString() ? foreground->as_string() : std::string());
    }
    return true;
}

void GameBoard::readBackground(const JSONNode* node)
{
    if (node == nullptr || !node->isString()) {
        return;
    }
    const std::string& name = node->as_string();
    if (name.empty()) {
        return; // written by a board that had no background of its own
    }
    if (!qz::tools::strings::isSafeResourceName(name)) {
        qz::tools::log("[GameBoard::deserialize] refused background name");
        return;
    }
    // Only the name is stored in the document; the description itself is fetched from the depot by
    // that name.
    takeBackground(BackgroundDepot::getInstance().get(StringHash(name)));
}

void GameBoard::readGlobalBehaviours(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return;
    }
    for (const auto& [name, state] : node->as_object()) {
        if (getGlobalBehaviour(StringHash(name)) != nullptr) {
            continue; // one behaviour of a kind
        }
        std::unique_ptr<GlobalBehaviour> behaviour(createGlobalBehaviour(StringHash(name), this));
        // An unknown name yields no behaviour, and one that can't read its state is destroyed with
        // its pointer. Neither joins the list, and the remaining members are still read.
        if (behaviour && behaviour->deserialize(state)) {
            globalBehaviours.push_back(std::move(behaviour));
        }
    }
}

void GameBoard::readCountdown(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return;
    }
    const JSONNode* total = node->get("countdownTotalTime");
    const JSONNode* remaining = node->get("countdownRemainingTime");
    const JSONNode* running = node->get("isCountdownTimerRunning");
    // The three values are taken together or not at all, so a document can't set a remaining time
    // without its total. Nothing is assigned until every test has passed.
    if (total == nullptr || !total->isNumber() || remaining == nullptr || !remaining->isNumber() ||
        running == nullptr || !running->isNumber()) {
        qz::tools::log("[GameBoard::deserialize] incomplete countdown ignored");
        return;
    }
    const float totalValue = total->as_float();
    const float remainingValue = remaining->as_float();
    if (!std::isfinite(totalValue) || !std::isfinite(remainingValue)) {
        qz::tools::log("[GameBoard::deserialize] invalid countdown ignored");
        return;
    }
    countdownTotalTime = totalValue;
    countdownRemainingTime = remainingValue;
    isCountdownTimerRunning = running->as_double() != 0.0;
}

void GameBoard::readForeground(const std::string& name)
{
    // Set before the tests so that the path without a loader keeps both name and flag. The failing
    // paths clear the flag again, and writeDocument then leaves "foreground" out.
    hasForeground = true;
    foregroundName = name;
    // Must precede the path below, since the name becomes part of a file name.
    if (!qz::tools::strings::isSafeResourceName(name)) {
        qz::tools::log("[GameBoard::deserialize] refused foreground name");
        hasForeground = false;
        return;
    }

    // A story level's pictures come from its campaign's layers: the host knows the folder.
    const std::string path = host->getLayerFolder() + name + "_FG.png";

    const ForegroundImageLoader& loader = getForegroundImageLoader();
    if (!loader) {
        // No image loader in this program (tools, tests): keep the foreground as it was
        // saved without marking the cells, so saving again loses nothing.
        return;
    }
    ForegroundImage image;
    if (!loader(path, image) || !image.hasPixels()) {
        hasForeground = false;
        return;
    }
    // The picture's width tells its scale. For a board 600 wide, 2 x 600 = 1200 rounds up to 2048:
    // a picture 2048 wide has 2 pixels per cell side, and any other width is taken as 4.
    foregroundScale = image.width == powerOfTwoAtLeast(uint64_t(2) * width) ? 2 : 4;
    const uint32_t scale = static_cast<uint32_t>(foregroundScale);
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t y = 0; y < height; ++y) {
            Particle* particle = grid->getParticle(x, y);
            if (particle == nullptr) {
                continue;
            }
            // Each cell samples the single pixel at its corner: at scale 4, cell (10, 5) looks at
            // pixel (40, 20).
            const uint64_t px = uint64_t(scale) * x;
            const uint64_t py = uint64_t(scale) * y;
            // An image smaller than the board marks only the cells it covers.
            if (px >= image.width || py >= image.height) {
                continue;
            }
            if (image.alphaAt(static_cast<uint32_t>(px), static_cast<uint32_t>(py)) != 0) {
                // The narrowing to 16 bits holds because a side has at most 16384 cells: the last
                // one gives 16383 x 4 = 65532, just below 65536. A larger MAX_SIDE or scale would
                // wrap these positions.
                particle->setForegroundTexel(static_cast<uint16_t>(px), static_cast<uint16_t>(py));
                particle->setMaskIndex(kForegroundMaskIndex);
            }
        }
    }
}
