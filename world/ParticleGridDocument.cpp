// Reading and writing the particles of a world document.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <charconv>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/HugePages.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/ThreadsManager.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

void ParticleGrid::writeParticles(JSONNode& particles)
{
    commitChanges(true);
    size_t count = 0;
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        count += spatialCells[i].particles.size();
    }
    std::string flat;
    // Records take about 120 bytes; room that is reserved but not written costs nothing.
    qz::tools::json::reserveText(flat, count * 160);
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        for (const Particle* particle : spatialCells[i].particles) {
            particle->appendText(flat);
            flat += '|';
        }
    }
    particles.addNodeToObject("particleFlat", JSONNode::newString(std::move(flat)));
}

namespace {

// How far ahead the copy of the records asks for a record, and for its behaviour.
constexpr size_t kCopyRecordsAhead = 8;
constexpr size_t kCopyBehavioursAhead = 4;
// The ranges of spatial cells the copy is cut into for the pool's threads: enough that the
// thread that takes the last one waits little for the other, few enough that each holds
// thousands of records on a large world.
constexpr uint32_t kCopyChunks = 32;

// The particles' records as they stood when a world's text was begun: what the text needs of
// each particle, copied, so that the text is written from the copy later on any thread while
// the grid plays on. The copy is made in parts, each a range of spatial cells copied by one
// chunk of a run of the pool; a part's records name its own element names and texts, and the
// parts follow each other in spatial-cell order, so the text is the one a single walk gives.
struct FrozenRecords {
    static constexpr uint32_t kNoText = UINT32_MAX;
    struct Record {
        Particle::RecordParts parts;
        uint32_t name; // in the part's names
        uint32_t text; // in the part's texts: the behaviour's state, or with whole the record's text
        bool whole;
    };
    static_assert(std::is_trivially_destructible_v<Record>, "the records' storage is freed without destroying them");
    struct Part {
        size_t begin = 0; // the part's records in records
        size_t end = 0;
        std::vector<std::string> names;
        std::vector<std::string> texts;
    };

    // Every part's records side by side, each part writing its own range in place.
    struct Storage {
        void operator()(Record* records) const { ::operator delete(records); }
    };
    std::unique_ptr<Record, Storage> records;
    std::vector<Part> parts;

    // The records' text as the document's quoted text holds it, quotes included.
    void write(std::string& out) const
    {
        static const std::string kNoState;
        out += '"';
        for (const Part& part : parts) {
            for (size_t k = part.begin; k < part.end; ++k) {
                const Record& record = records.get()[k];
                if (record.whole) {
                    const std::string& text = part.texts[record.text];
                    qz::tools::json::appendEscapedText(out, text.data(), text.size());
                } else {
                    const std::string& state = record.text == kNoText ? kNoState : part.texts[record.text];
                    Particle::appendRecordText(out, record.parts, part.names[record.name], state, true);
                }
                out += '|';
            }
        }
        out += '"';
    }
};

} // namespace

void ParticleGrid::writeParticles(JSONNode& particles, qz::tools::json::TextHooks& hooks)
{
    commitChanges(true);
    auto frozen = std::make_shared<FrozenRecords>();
    // The records before each spatial cell.
    std::vector<size_t> before(size_t(hashCellCount) + 1, 0);
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        before[i + 1] = before[i] + spatialCells[i].particles.size();
    }
    const size_t count = before[hashCellCount];
    const size_t bytes = std::max<size_t>(count, 1) * sizeof(FrozenRecords::Record);
    frozen->records.reset(static_cast<FrozenRecords::Record*>(::operator new(bytes)));
    if (bytes >= qz::tools::kHugePageWorthy) qz::tools::adviseHugePages(frozen->records.get(), bytes);

    // Parts of about the same number of records, each a run of whole spatial cells.
    const uint32_t partCount = std::max<uint32_t>(1, std::min(hashCellCount, kCopyChunks));
    std::vector<uint32_t> firstCell(size_t(partCount) + 1, hashCellCount);
    frozen->parts.resize(partCount);
    for (uint32_t c = 0; c < partCount; ++c) {
        const size_t share = count * c / partCount;
        firstCell[c] =
            c == 0 ? 0
                   : static_cast<uint32_t>(std::lower_bound(before.begin(), before.end() - 1, share) - before.begin());
    }
    for (uint32_t c = 0; c < partCount; ++c) {
        frozen->parts[c].begin = before[firstCell[c]];
        frozen->parts[c].end = before[firstCell[c + 1]];
    }

    // Each chunk copies its part alone: it reads the particles and their behaviours (whose
    // state texts only read them) and writes nothing but its own part. Nothing else runs on the
    // board meanwhile: the calling thread waits for the run.
    FrozenRecords& copy = *frozen;
    const ThreadsManager::ChunkTask copyPart = [&](uint32_t c) {
        FrozenRecords::Part& part = copy.parts[c];
        FrozenRecords::Record* out = copy.records.get() + part.begin;
        // Filled here and handed to the part at the end: the parts lie side by side, and
        // growing them in place would have the two threads write into the same cache lines.
        std::vector<std::string> names;
        std::vector<std::string> texts;
        // The element's name by its descriptor, looked up once per run of the same element.
        std::vector<std::pair<const ParticleDescriptor*, uint32_t>> nameIndex;
        // Whether each name may be written plain, told once per name.
        std::vector<char> plainName;
        const ParticleDescriptor* lastDescriptor = nullptr;
        uint32_t lastName = UINT32_MAX;
        static const std::string kNoName;
        for (uint32_t i = firstCell[c]; i < firstCell[c + 1]; ++i) {
            const CommittedParticles& cell = spatialCells[i].particles;
            const size_t n = cell.size();
            for (size_t k = 0; k < n; ++k) {
                // The records lie spread over memory: the ones a few steps on are asked for now,
                // and the behaviour of a nearer one, whose record has come in meanwhile.
                if (k + kCopyRecordsAhead < n) __builtin_prefetch(cell[k + kCopyRecordsAhead]);
                if (k + kCopyBehavioursAhead < n) __builtin_prefetch(cell[k + kCopyBehavioursAhead]->getBehaviour());
                const Particle* particle = cell[k];
                if (lastName == UINT32_MAX || particle->descriptor != lastDescriptor) {
                    lastDescriptor = particle->descriptor;
                    const auto known = std::find_if(nameIndex.begin(), nameIndex.end(),
                                                    [&](const auto& entry) { return entry.first == lastDescriptor; });
                    if (known != nameIndex.end()) {
                        lastName = known->second;
                    } else {
                        lastName = static_cast<uint32_t>(names.size());
                        names.push_back(particle->getType().text());
                        plainName.push_back(Particle::isPlainRecord({}, names.back()) ? 1 : 0);
                        nameIndex.emplace_back(lastDescriptor, lastName);
                    }
                }
                FrozenRecords::Record* record = new (out++) FrozenRecords::Record;
                record->name = lastName;
                record->parts = particle->recordParts();
                // Records only the tree writes (a name or number the plain text cannot carry)
                // are written now; the others keep their behaviour's state, if any.
                record->whole = plainName[lastName] == 0 || !Particle::isPlainRecord(record->parts, kNoName);
                std::string text = record->whole ? particle->toText() : particle->stateText();
                record->text = FrozenRecords::kNoText;
                if (!text.empty()) {
                    record->text = static_cast<uint32_t>(texts.size());
                    texts.push_back(std::move(text));
                }
            }
        }
        part.names = std::move(names);
        part.texts = std::move(texts);
    };
    ThreadsManager::getInstance().runChunks(partCount, 0, copyPart);

    JSONNode* flat = JSONNode::newEmptyString();
    particles.addNodeToObject("particleFlat", flat);
    // The same records as above, each escaped as it goes into the document's quoted text (its
    // quotes take about ten bytes more).
    hooks.add(flat, count * 176 + 2, [frozen](std::string& out) { frozen->write(out); });
}

namespace {

// Tallies of the records a read could not place, reported in one line at the end.
struct ReadTally {
    uint32_t placed = 0;
    uint32_t unreadable = 0;
    uint32_t unknown = 0;
    uint32_t broken = 0;
    uint32_t outside = 0;
    uint32_t taken = 0;
};

// A record as the game writes it, without element state:
// {"color":[r,g,b,a],"position":[x,y],"transXParticle":t,"type":"Name","velocity":[u,v]}
// and blanks after it. Read without building a tree; anything else goes to the JSON reader.
// The records may also be read as they stand inside the document's quoted text, every quote
// and blank escaped there.
struct PlainRecord {
    double color[4] = {0, 0, 0, 0};
    double position[2] = {0, 0};
    double fixedLook = 0;
    double velocity[2] = {0, 0};
    std::string_view type;
};

struct RecordKeys {
    std::string_view color, position, fixedLook, type, velocity, end, quote;
};
constexpr RecordKeys kKeys{
    "{\"color\":[", "],\"position\":[", "],\"transXParticle\":", ",\"type\":\"", ",\"velocity\":[", "]}", "\""};
constexpr RecordKeys kEscapedKeys{"{\\\"color\\\":[",
                                  "],\\\"position\\\":[",
                                  "],\\\"transXParticle\\\":",
                                  ",\\\"type\\\":\\\"",
                                  ",\\\"velocity\\\":[",
                                  "]}",
                                  "\\\""};

class PlainReader {
public:
    PlainReader(std::string_view text, bool escaped) : rest(text), escaped(escaped) {}

    bool read(PlainRecord& record)
    {
        const RecordKeys& keys = escaped ? kEscapedKeys : kKeys;
        return take(keys.color) && numbers(record.color, 4) && take(keys.position) && numbers(record.position, 2) &&
               take(keys.fixedLook) && number(record.fixedLook) && take(keys.type) && name(record.type, keys.quote) &&
               take(keys.velocity) && numbers(record.velocity, 2) && take(keys.end) && blanksOnly(rest, escaped);
    }

    // Nothing but blanks (as they stand, or escaped inside a quoted text).
    static bool blanksOnly(std::string_view text, bool escaped)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == ' ' || (!escaped && (c == '\n' || c == '\r' || c == '\t'))) continue;
            if (escaped && c == '\\' && i + 1 < text.size() &&
                (text[i + 1] == 'n' || text[i + 1] == 'r' || text[i + 1] == 't')) {
                ++i;
                continue;
            }
            return false;
        }
        return true;
    }

private:
    static constexpr size_t kExactDigits = 15;

    bool take(std::string_view expected)
    {
        if (rest.substr(0, expected.size()) != expected) {
            return false;
        }
        rest.remove_prefix(expected.size());
        return true;
    }

    // A JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number(double& value)
    {
        size_t i = 0;
        auto digits = [&] {
            const size_t from = i;
            while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
            return i > from;
        };
        if (i < rest.size() && rest[i] == '-') ++i;
        const size_t first = i;
        if (!digits() || (rest[first] == '0' && i > first + 1)) return false;
        bool whole = true;
        if (i < rest.size() && rest[i] == '.') {
            ++i;
            if (!digits()) return false;
            whole = false;
        }
        if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
            ++i;
            if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
            if (!digits()) return false;
            whole = false;
        }
        if (whole && i - first <= kExactDigits) {
            // A whole number of up to 15 digits is exact in a double: read it digit by digit.
            uint64_t magnitude = 0;
            for (size_t k = first; k < i; ++k) magnitude = magnitude * 10 + static_cast<uint64_t>(rest[k] - '0');
            value = static_cast<double>(magnitude); // "-0" is plain zero, as the JSON reader has it
            if (first > 0 && magnitude != 0) value = -value;
            rest.remove_prefix(i);
            return true;
        }
        const auto parsed = std::from_chars(rest.data(), rest.data() + i, value);
        // Numbers too small for a normal double are left to the JSON reader, which refuses them.
        if (parsed.ec != std::errc() || parsed.ptr != rest.data() + i || (value != 0.0 && std::fabs(value) < DBL_MIN)) {
            return false;
        }
        // The JSON reader takes a whole number as an integer: "-0" is plain zero.
        if (whole && value == 0.0) value = 0.0;
        rest.remove_prefix(i);
        return true;
    }

    bool numbers(double* values, int count)
    {
        for (int k = 0; k < count; ++k) {
            if ((k > 0 && !take(",")) || !number(values[k])) return false;
        }
        return true;
    }

    // A name without escapes, up to its closing quote.
    bool name(std::string_view& value, std::string_view quote)
    {
        const size_t end = rest.find(quote);
        if (end == std::string_view::npos) return false;
        value = rest.substr(0, end);
        if (value.find('\\') != std::string_view::npos ||
            std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            return false;
        }
        rest.remove_prefix(end + quote.size());
        return true;
    }

    std::string_view rest;
    bool escaped;
};

// The element names met in one text, each hashed once: a world's records repeat a few names.
// A text of ever new names (a damaged or hostile file) is not kept beyond kKept of them.
class NameCache {
public:
    StringHash of(std::string_view text)
    {
        if (last < names.size() && names[last].first == text) {
            return names[last].second;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i].first == text) {
                last = i;
                return names[i].second;
            }
        }
        StringHash name{std::string(text)};
        if (names.size() < kKept) {
            names.emplace_back(text, name);
            last = names.size() - 1;
        }
        return name;
    }

private:
    static constexpr size_t kKept = 128;
    std::vector<std::pair<std::string_view, StringHash>> names;
    size_t last = 0;
};

} // namespace

namespace {

// Makes the pool's records for a world's records in one go, instead of growing by doublings
// as they are read: fewer blocks, no records made beyond those read. Only for a pool with no
// free record, as records made now are handed out before free ones; then they are handed out
// in the order the growth would have handed them (by serial).
void makeRecordsFor(Factory<Particle>& pool, size_t records)
{
    if (pool.freeCount() != 0) {
        return;
    }
    const uint32_t room = pool.getLimit() > pool.getCreated() ? pool.getLimit() - pool.getCreated() : 0;
    pool.grow(static_cast<uint32_t>(std::min<size_t>(records, room)));
}

} // namespace

uint32_t ParticleGrid::readParticles(const JSONNode& particles)
{
    ReadTally tally;

    // One record: a particle of the type is taken from the pool, reads itself and goes to
    // its stored cell. Placed particles get no onAdded and wake nothing until the commit.
    auto readOne = [&](const StringHash& type, const auto& readInto) {
        Particle* particle = takeFromPool(type);
        if (particle == nullptr) {
            ++tally.unknown;
            return;
        }
        if (!readInto(particle)) {
            ++tally.broken;
            releaseParticle(particle);
            return;
        }
        // A world file may come from anywhere: its cells are checked like any other input.
        const CellCoord cell = particle->cell;
        if (!isInside(cell.x, cell.y)) {
            ++tally.outside;
            releaseParticle(particle);
            return;
        }
        const uint32_t slot = cellIndex(cell.x, cell.y);
        if (cells[slot] != nullptr) {
            ++tally.taken;
            releaseParticle(particle);
            return;
        }
        setCell(slot, particle);
        spatialCells[spatialCellIndex(cell.x, cell.y)].addParticle(particle);
        ++tally.placed;
    };

    // The flat records, split at '|' (which no record holds, escaped or not). escaped: the
    // text is the inside of the document's quoted text, read where it stands.
    NameCache names;
    auto readFlat = [&](std::string_view flat, bool escaped) {
        // One record before each '|', and one after the last unless the text ends there.
        if (!flat.empty()) {
            size_t bars = 0;
            for (const char *at = flat.data(), *end = at + flat.size();
                 (at = static_cast<const char*>(std::memchr(at, '|', static_cast<size_t>(end - at)))) != nullptr;
                 ++at) {
                ++bars;
            }
            makeRecordsFor(*pool, bars + (flat.back() != '|' ? 1 : 0));
        }
        size_t start = 0;
        while (start < flat.size()) {
            size_t end = flat.find('|', start);
            if (end == std::string_view::npos) {
                end = flat.size();
            }
            const std::string_view piece = flat.substr(start, end - start);
            PlainRecord plain;
            if (PlainReader(piece, escaped).read(plain)) {
                readOne(names.of(plain.type), [&plain](Particle* particle) {
                    const ParticleColor color{
                        qz::tools::json::colorByte(plain.color[0]), qz::tools::json::colorByte(plain.color[1]),
                        qz::tools::json::colorByte(plain.color[2]), qz::tools::json::colorByte(plain.color[3])};
                    particle->restore(
                        Vec2f{static_cast<float>(plain.position[0]), static_cast<float>(plain.position[1])}, &color,
                        plain.fixedLook != 0.0,
                        Vec2f{static_cast<float>(plain.velocity[0]), static_cast<float>(plain.velocity[1])});
                    return true;
                });
            } else if (!PlainReader::blanksOnly(piece, escaped)) {
                bool error = false;
                std::unique_ptr<JSONNode> record(
                    JSONNode::parse(escaped ? qz::tools::json::unescapeText(piece) : std::string(piece), &error));
                const JSONNode* type = !error && record && record->isObject() ? record->get("type") : nullptr;
                if (type != nullptr && type->isString()) {
                    readOne(StringHash(type->as_string()),
                            [&record](Particle* particle) { return particle->deserialize(record.get()); });
                } else {
                    ++tally.unreadable;
                }
            }
            start = end + 1;
        }
    };

    const JSONNode* flatNode = particles.get("particleFlat");
    if (particles.isObject() && particles.contains_node_at_key("particleFlat")) {
        std::string_view escapedFlat;
        if (flatNode != nullptr && flatNode->escapedText(escapedFlat)) {
            readFlat(escapedFlat, true);
        } else if (flatNode != nullptr && flatNode->isString()) {
            readFlat(flatNode->as_string(), false);
        } else {
            ++tally.unreadable;
        }
    } else if (particles.isObject()) {
        for (const auto& [name, list] : particles.as_object()) {
            if (list == nullptr || !list->isArray()) {
                ++tally.unreadable;
                continue;
            }
            const StringHash type(name);
            for (const JSONNode* record : list->as_array()) {
                if (record == nullptr || !record->isObject()) {
                    ++tally.unreadable;
                    continue;
                }
                readOne(type, [record](Particle* particle) { return particle->deserialize(record); });
            }
        }
    }

    commitChanges(true);
    const uint32_t dropped = tally.unreadable + tally.unknown + tally.broken + tally.outside + tally.taken;
    if (dropped > 0) {
        qz::tools::log("[ParticleGrid::readParticles] placed %u, dropped %u (unreadable %u, unknown or no room %u, "
                       "not read %u, outside %u, cell taken %u)",
                       tally.placed, dropped, tally.unreadable, tally.unknown, tally.broken, tally.outside,
                       tally.taken);
    }
    return tally.placed;
}
