#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fields/PropertyCodec.h"
#include "foundation/Serializable.h"

// The settings and state of one class, listed once: the class's serialize, deserialize
// and copyTo all come from its table. Components and element behaviours answer theirs from
// the virtual fieldTable(); the bases apply it (Component.h, ParticleBehaviour.h).
//
//     const FieldTable* Component_Example::fieldTable() const
//     {
//         static const FieldTable table = FieldTable::of<Component_Example>(
//             field::saved("speed", &Component_Example::speed),             // default: the member as built
//             field::saved("range", &Component_Example::range, 4).clamped(1, 16),
//             field::copied(&Component_Example::timer),                    // copied, never saved
//             field::refresh(&Component_Example::updateLook));              // after every load and copy
//         return &table;
//     }
//
// A saved field is written under its key in its value type's JSON form (PropertyCodec.h)
// and read back with that type's checks. What a missing or unreadable value falls back to
// depends on the rule the owner reads with: components read under the template property
// rule (findProperty), element state reads the saved object alone. The default a field
// falls back to is the one given in the list (or computed by defaultFrom), else the
// member's value before the read (what the constructor or an earlier step put there).
// Saved fields are also copied unless marked notCopied(). The list runs in its order: a
// field may depend on the fields before it. Include this header only where a table is
// listed (in .cpp files).
class FieldTable {
public:
    class Field {
    public:
        explicit Field(std::string fieldKey) : key(std::move(fieldKey)) {}
        virtual ~Field() = default;
        Field(const Field&) = delete;
        Field& operator=(const Field&) = delete;

        // An empty key: nothing saved (a copied field or a step).
        const std::string key;
        bool copied = true;
        // False for a setting read (from the template) and never saved.
        bool writes = true;
        // False for a value saved here and read by the class's own deserialize.
        bool reads = true;

        // Adds the field under its key to out (nothing when the value is left out).
        virtual void write(const Copyable& object, qz::tools::JSONNode* out) const = 0;
        // node: the value found (may be null or of the wrong kind); zeroFallback: take the
        // type's zero value instead of the field's default when node is unusable.
        virtual void read(Copyable& object, const qz::tools::JSONNode* node, bool zeroFallback) const = 0;
        virtual void copy(const Copyable& from, Copyable& to) const = 0;
        // After the fields before it were read (steps only).
        virtual void afterLoad(Copyable&) const {}
        // A field without a key that hands the whole save or load on to objects the object
        // holds (each with a table of its own, saving its keys beside the owner's).
        virtual void saveParts(const Copyable&, qz::tools::JSONNode*, const qz::tools::JSONNode*) const {}
        virtual void loadParts(Copyable&, const qz::tools::JSONNode*, const qz::tools::JSONNode*, bool) const {}
        // False while a flag of the object switches the field off: it is then neither
        // written nor read (it is still copied).
        virtual bool isActive(const Copyable& object) const = 0;
        virtual bool fallsBackToPerEntityKey() const = 0;
        // Gives the field a value other than its current one that a save and a load keep
        // as it is (and switches its flag on); false when the field holds no saved value
        // or its value cannot be changed so. The saved-fields contract test walks every
        // table with it.
        virtual bool perturb(Copyable&) const { return false; }
        // Whether the field holds a value of its own that its key saves (rather than one
        // worked out from other state when writing).
        virtual bool holdsValue() const { return false; }

        // Saved under its key by the table.
        bool isSaved() const { return !key.empty() && writes; }
    };
    using Fields = std::vector<std::unique_ptr<Field>>;

    FieldTable(FieldTable&&) = default;
    FieldTable& operator=(FieldTable&&) = default;

    // The table of class Owner, from the field builders of namespace `field` (below), which
    // name members of Owner or of its bases.
    template <class Owner, class... Builders>
    static FieldTable of(Builders&&... builders);
    // The same, after the fields of a base class's table (which is read, written and
    // copied first).
    template <class Owner, class... Builders>
    static FieldTable extending(const FieldTable* base, Builders&&... builders);

    // Writes every active saved field into out, leaving out what the template fixes (no
    // templateNode: every one).
    void save(const Copyable& object, qz::tools::JSONNode* out, const qz::tools::JSONNode* templateNode) const;
    // Reads every active saved field under the template property rule (templateNode null:
    // json is the template entry itself).
    void load(Copyable& object, const qz::tools::JSONNode* json, const qz::tools::JSONNode* templateNode) const;
    // Reads every active saved field from the saved object alone.
    void loadPlain(Copyable& object, const qz::tools::JSONNode* json) const;
    // Copies the copied fields; false, copying nothing, when `to` is not of the table's class.
    bool copy(const Copyable& from, Copyable& to) const;
    // Whether any field is saved at all (a table of copied fields only saves nothing).
    bool savesAnything() const;
    // Every field, the base table's first.
    std::vector<const Field*> allFields() const;

private:
    using Accepts = bool (*)(const Copyable&);
    FieldTable(const FieldTable* base, Accepts accepts, Fields fields);

    const FieldTable* base = nullptr;
    Accepts accepts = nullptr;
    Fields fields;
};

namespace field_detail {

// Where a field's value lives: a member, one element of a member array, a place inside a
// member (a function answering a reference), or a getter and a setter.
template <class M, class T>
struct MemberAt {
    T M::*member;
    const T& get(const M& object) const { return object.*member; }
    void set(M& object, const T& value) const { object.*member = value; }
};
template <class M, class T, std::size_t N>
struct ElementAt {
    T (M::*member)[N];
    std::size_t index;
    const T& get(const M& object) const { return (object.*member)[index]; }
    void set(M& object, const T& value) const { (object.*member)[index] = value; }
};
template <class M, class T, std::size_t N>
struct ArrayElementAt {
    std::array<T, N> M::*member;
    std::size_t index;
    const T& get(const M& object) const { return (object.*member)[index]; }
    void set(M& object, const T& value) const { (object.*member)[index] = value; }
};
template <class M, class T>
struct PlaceAt {
    T& (*place)(M&);
    const T& get(const M& object) const { return place(const_cast<M&>(object)); }
    void set(M& object, const T& value) const { place(object) = value; }
};
template <class M, class T>
struct ViaAt {
    T (*getter)(const M&);
    void (*setter)(M&, const T&);
    T get(const M& object) const { return getter(object); }
    void set(M& object, const T& value) const { setter(object, value); }
};

// What a saved field may add to the plain read.
template <class M, class T>
struct SavedOptions {
    bool hasDefault = false;
    T defaultValue{};
    T (*defaultOf)(const M&) = nullptr;
    bool clamp = false;
    T low{};
    T high{};
    void (*adjust)(T&) = nullptr;
    void (*afterRead)(M&) = nullptr;
    bool M::*gate = nullptr;
    bool gateOn = true;
    bool (*activeWhen)(const M&) = nullptr;
    bool (*writtenWhen)(const M&) = nullptr;
    bool copied = true;
    bool written = true;
    bool read = true;
    bool keepsOnZero = false;
};

template <class M, class T, class At>
class SavedField final : public FieldTable::Field {
public:
    SavedField(std::string fieldKey, At fieldAt, const SavedOptions<M, T>& fieldOptions)
        : Field(std::move(fieldKey)), at(fieldAt), options(fieldOptions)
    {
        copied = options.copied;
        writes = options.written;
        reads = options.read;
    }

    void write(const Copyable& object, qz::tools::JSONNode* out) const override
    {
        const M& owner = static_cast<const M&>(object);
        if (options.writtenWhen != nullptr && !options.writtenWhen(owner)) return;
        if (qz::tools::JSONNode* node = PropertyCodec<T>::write(at.get(owner)))
            property_detail::addMember(out, key, node);
    }
    void read(Copyable& object, const qz::tools::JSONNode* node, bool zeroFallback) const override
    {
        M& owner = static_cast<M&>(object);
        // A computed default is worked out before every read, whether it is used or not.
        const T fallback = options.defaultOf != nullptr ? options.defaultOf(owner)
                           : options.hasDefault         ? options.defaultValue
                                                        : T(at.get(owner));
        const bool zero = zeroFallback && !options.keepsOnZero;
        at.set(owner, settled(PropertyCodec<T>::readOr(node, zero ? PropertyCodec<T>::zero() : fallback)));
        if (options.afterRead != nullptr) options.afterRead(owner);
    }
    void copy(const Copyable& from, Copyable& to) const override
    {
        at.set(static_cast<M&>(to), at.get(static_cast<const M&>(from)));
    }
    bool isActive(const Copyable& object) const override
    {
        const M& owner = static_cast<const M&>(object);
        if (options.activeWhen != nullptr && !options.activeWhen(owner)) return false;
        return options.gate == nullptr || owner.*options.gate == options.gateOn;
    }
    bool fallsBackToPerEntityKey() const override { return PropertyCodec<T>::fallsBackToPerEntityKey; }
    bool holdsValue() const override { return true; }
    bool perturb(Copyable& object) const override
    {
        M& owner = static_cast<M&>(object);
        if (!isSaved()) return false;
        if (options.gate != nullptr) owner.*options.gate = options.gateOn;
        const T before = at.get(owner);
        T candidate = before;
        // A clamp, an adjustment or a setter may refuse a value: the next one is tried.
        for (int attempt = 0; attempt < 6; ++attempt) {
            candidate = settled(PropertyCodec<T>::another(candidate));
            if (candidate == before) continue;
            at.set(owner, candidate);
            if (!(at.get(owner) == before)) return options.writtenWhen == nullptr || options.writtenWhen(owner);
        }
        return false;
    }

private:
    // A value as the read leaves it: clamped and adjusted.
    T settled(T value) const
    {
        if constexpr (std::is_arithmetic_v<T>) {
            if (options.clamp) value = std::clamp(value, options.low, options.high);
        }
        if (options.adjust != nullptr) options.adjust(value);
        return value;
    }

    At at;
    SavedOptions<M, T> options;
};

// How a copied field copies: by assignment, element by element for arrays.
template <class T>
void copyValue(const T& source, T& target)
{
    if constexpr (std::is_array_v<T>) {
        std::copy(std::begin(source), std::end(source), std::begin(target));
    } else {
        target = source;
    }
}

template <class M, class T>
class CopiedField final : public FieldTable::Field {
public:
    explicit CopiedField(T M::*fieldMember) : Field(std::string()), member(fieldMember) {}

    void write(const Copyable&, qz::tools::JSONNode*) const override {}
    void read(Copyable&, const qz::tools::JSONNode*, bool) const override {}
    void copy(const Copyable& from, Copyable& to) const override
    {
        copyValue(static_cast<const M&>(from).*member, static_cast<M&>(to).*member);
    }
    bool isActive(const Copyable&) const override { return true; }
    bool fallsBackToPerEntityKey() const override { return false; }

    T M::*member;
};

// A value worked out from the object and written under its key; the class's own
// deserialize reads it (when anything does). Never copied.
template <class M, class T>
class WrittenField final : public FieldTable::Field {
public:
    WrittenField(std::string fieldKey, T (*fieldValue)(const M&)) : Field(std::move(fieldKey)), value(fieldValue)
    {
        copied = false;
        reads = false;
    }

    void write(const Copyable& object, qz::tools::JSONNode* out) const override
    {
        if (qz::tools::JSONNode* node = PropertyCodec<T>::write(value(static_cast<const M&>(object))))
            property_detail::addMember(out, key, node);
    }
    void read(Copyable&, const qz::tools::JSONNode*, bool) const override {}
    void copy(const Copyable&, Copyable&) const override {}
    bool isActive(const Copyable&) const override { return true; }
    bool fallsBackToPerEntityKey() const override { return false; }

private:
    T (*value)(const M&);
};

// A JSON value made from the object and written under its key (null: left out); the class's
// own deserialize reads it. Never copied.
template <class M>
class MadeField final : public FieldTable::Field {
public:
    MadeField(std::string fieldKey, qz::tools::JSONNode* (*fieldMake)(const M&))
        : Field(std::move(fieldKey)), make(fieldMake)
    {
        copied = false;
        reads = false;
    }

    void write(const Copyable& object, qz::tools::JSONNode* out) const override
    {
        if (qz::tools::JSONNode* node = make(static_cast<const M&>(object))) property_detail::addMember(out, key, node);
    }
    void read(Copyable&, const qz::tools::JSONNode*, bool) const override {}
    void copy(const Copyable&, Copyable&) const override {}
    bool isActive(const Copyable&) const override { return true; }
    bool fallsBackToPerEntityKey() const override { return false; }

private:
    qz::tools::JSONNode* (*make)(const M&);
};

// A member that is itself saved, loaded and copied (a behaviour inside a behaviour): its
// save is the value under the key, read back when the saved value is an object.
template <class M, class T>
class NestedField final : public FieldTable::Field {
public:
    NestedField(std::string fieldKey, T M::*fieldMember) : Field(std::move(fieldKey)), member(fieldMember) {}

    void write(const Copyable& object, qz::tools::JSONNode* out) const override
    {
        auto& inner = const_cast<T&>(static_cast<const M&>(object).*member);
        property_detail::addMember(out, key, inner.serialize());
    }
    void read(Copyable& object, const qz::tools::JSONNode* node, bool) const override
    {
        if (property_detail::isObject(node)) (static_cast<M&>(object).*member).deserialize(node);
    }
    void copy(const Copyable& from, Copyable& to) const override
    {
        auto& inner = const_cast<T&>(static_cast<const M&>(from).*member);
        inner.copyTo(&(static_cast<M&>(to).*member));
    }
    bool isActive(const Copyable&) const override { return true; }
    bool fallsBackToPerEntityKey() const override { return false; }
    bool holdsValue() const override { return true; }
    bool perturb(Copyable& object) const override
    {
        T& inner = static_cast<M&>(object).*member;
        const FieldTable* table = inner.fieldTable();
        if (table == nullptr) return false;
        bool changed = false;
        for (const FieldTable::Field* field : table->allFields()) changed = field->perturb(inner) || changed;
        return changed;
    }

private:
    T M::*member;
};

// The parts an object holds in a list (the states of a state machine), each saving and
// loading its own table's keys in the owner's object. Copies match parts the owner's way.
template <class M, class P>
class PartsField final : public FieldTable::Field {
public:
    explicit PartsField(std::vector<std::unique_ptr<P>> M::*fieldMember) : Field(std::string()), member(fieldMember)
    {
        copied = false;
    }

    void write(const Copyable&, qz::tools::JSONNode*) const override {}
    void read(Copyable&, const qz::tools::JSONNode*, bool) const override {}
    void copy(const Copyable&, Copyable&) const override {}
    bool isActive(const Copyable&) const override { return true; }
    bool fallsBackToPerEntityKey() const override { return false; }
    void saveParts(const Copyable& object, qz::tools::JSONNode* out,
                   const qz::tools::JSONNode* templateNode) const override
    {
        for (const auto& part : static_cast<const M&>(object).*member) {
            if (const FieldTable* table = part->fieldTable()) table->save(*part, out, templateNode);
        }
    }
    void loadParts(Copyable& object, const qz::tools::JSONNode* json, const qz::tools::JSONNode* templateNode,
                   bool plain) const override
    {
        for (const auto& part : static_cast<M&>(object).*member) {
            const FieldTable* table = part->fieldTable();
            if (table == nullptr) continue;
            if (plain) {
                table->loadPlain(*part, json);
            } else {
                table->load(*part, json, templateNode);
            }
        }
    }
    bool perturb(Copyable& object) const override
    {
        bool changed = false;
        for (const auto& part : static_cast<M&>(object).*member) {
            if (const FieldTable* table = part->fieldTable()) {
                for (const FieldTable::Field* field : table->allFields()) changed = field->perturb(*part) || changed;
            }
        }
        return changed;
    }

private:
    std::vector<std::unique_ptr<P>> M::*member;
};

// A step run at its place in the list: after every load (when onLoad) and every copy into
// the object.
template <class M>
class StepField final : public FieldTable::Field {
public:
    StepField(void (M::*fieldStep)(), bool afterLoads) : Field(std::string()), step(fieldStep), onLoad(afterLoads) {}

    void write(const Copyable&, qz::tools::JSONNode*) const override {}
    void read(Copyable&, const qz::tools::JSONNode*, bool) const override {}
    void copy(const Copyable&, Copyable& to) const override { (static_cast<M&>(to).*step)(); }
    void afterLoad(Copyable& object) const override
    {
        if (onLoad) (static_cast<M&>(object).*step)();
    }
    bool isActive(const Copyable&) const override { return true; }
    bool fallsBackToPerEntityKey() const override { return false; }

private:
    void (M::*step)();
    bool onLoad;
};

// A copy that takes more than an assignment (a handle made anew, a sound's file only).
template <class M>
class CopyStepField final : public FieldTable::Field {
public:
    explicit CopyStepField(void (*fieldCopy)(const M&, M&)) : Field(std::string()), copyStep(fieldCopy) {}

    void write(const Copyable&, qz::tools::JSONNode*) const override {}
    void read(Copyable&, const qz::tools::JSONNode*, bool) const override {}
    void copy(const Copyable& from, Copyable& to) const override
    {
        copyStep(static_cast<const M&>(from), static_cast<M&>(to));
    }
    bool isActive(const Copyable&) const override { return true; }
    bool fallsBackToPerEntityKey() const override { return false; }

private:
    void (*copyStep)(const M&, M&);
};

// What a builder hands to the table: the places of one field (or of one per array
// element) and the options they share.
template <class M, class T, class At>
class SavedFieldBuilder {
public:
    using Made = SavedField<M, T, At>;
    using Places = std::vector<std::pair<std::string, At>>;

    SavedFieldBuilder(Places fieldPlaces, bool withDefault, T value) : places(std::move(fieldPlaces))
    {
        options.hasDefault = withDefault;
        options.defaultValue = std::move(value);
    }

    // Values read are kept within [low, high] (numbers only).
    SavedFieldBuilder&& clamped(T low, T high) &&
    {
        static_assert(std::is_arithmetic_v<T>, "clamped() is for numbers");
        options.clamp = true;
        options.low = low;
        options.high = high;
        return std::move(*this);
    }
    // Runs on every value read, after the codec (and the clamp).
    SavedFieldBuilder&& adjusted(void (*adjust)(T&)) &&
    {
        options.adjust = adjust;
        return std::move(*this);
    }
    // The default worked out from the object (from the fields read before it), before
    // every read.
    SavedFieldBuilder&& defaultFrom(T (*defaultOf)(const M&)) &&
    {
        options.defaultOf = defaultOf;
        return std::move(*this);
    }
    // Runs on the object after every read of the field (what follows from its value).
    SavedFieldBuilder&& afterRead(void (*step)(M&)) &&
    {
        options.afterRead = step;
        return std::move(*this);
    }
    // The field is written and read only while the flag (listed and read before it) is set.
    SavedFieldBuilder&& onlyWhen(bool M::*flag) &&
    {
        options.gate = flag;
        return std::move(*this);
    }
    // The same while the flag is clear.
    SavedFieldBuilder&& onlyWhenNot(bool M::*flag) &&
    {
        options.gate = flag;
        options.gateOn = false;
        return std::move(*this);
    }
    // Written and read only while the test holds (a state of the object's, not a field).
    SavedFieldBuilder&& onlyWhile(bool (*test)(const M&)) &&
    {
        options.activeWhen = test;
        return std::move(*this);
    }
    // Written only while the test holds; always read.
    SavedFieldBuilder&& writtenWhen(bool (*test)(const M&)) &&
    {
        options.writtenWhen = test;
        return std::move(*this);
    }
    // Saved and read, but left out of copies.
    SavedFieldBuilder&& notCopied() &&
    {
        options.copied = false;
        return std::move(*this);
    }
    // Read (a setting the template holds) and copied, never written.
    SavedFieldBuilder&& notWritten() &&
    {
        options.written = false;
        return std::move(*this);
    }
    // A per-entity value the save lacks (or a value the template fixes that is unusable)
    // leaves the default instead of the type's zero value.
    SavedFieldBuilder&& keepsOnZero() &&
    {
        options.keepsOnZero = true;
        return std::move(*this);
    }
    // Written and copied; the class's own deserialize reads it.
    SavedFieldBuilder&& notRead() &&
    {
        options.read = false;
        return std::move(*this);
    }

    void appendTo(FieldTable::Fields& out) &&
    {
        for (auto& place : places) out.push_back(std::make_unique<Made>(std::move(place.first), place.second, options));
    }

private:
    Places places;
    SavedOptions<M, T> options;
};

// The builder of one finished field.
template <class Made>
class SingleFieldBuilder {
public:
    explicit SingleFieldBuilder(std::unique_ptr<Made> fieldMade) : made(std::move(fieldMade)) {}
    void appendTo(FieldTable::Fields& out) && { out.push_back(std::move(made)); }

private:
    std::unique_ptr<Made> made;
};

template <class Owner>
bool isOwner(const Copyable& object)
{
    return dynamic_cast<const Owner*>(&object) != nullptr;
}

} // namespace field_detail

// The builders of a field table's list.
namespace field {

// A member saved under key; a missing or unreadable value falls back to the member's value
// before the read.
template <class M, class T>
field_detail::SavedFieldBuilder<M, T, field_detail::MemberAt<M, T>> saved(std::string key, T M::*member)
{
    static_assert(!std::is_pointer_v<T>, "a saved field owns its value: keep JSON nodes by hand");
    return {{{std::move(key), field_detail::MemberAt<M, T>{member}}}, false, T{}};
}
// The same with the default given here.
template <class M, class T>
field_detail::SavedFieldBuilder<M, T, field_detail::MemberAt<M, T>> saved(std::string key, T M::*member,
                                                                          std::type_identity_t<T> defaultValue)
{
    static_assert(!std::is_pointer_v<T>, "a saved field owns its value: keep JSON nodes by hand");
    return {{{std::move(key), field_detail::MemberAt<M, T>{member}}}, true, std::move(defaultValue)};
}
// Every element of a member array, saved under prefix + its index ("state0", "state1", ...),
// each with the default given here.
template <class M, class T, std::size_t N>
field_detail::SavedFieldBuilder<M, T, field_detail::ElementAt<M, T, N>>
savedEach(const std::string& prefix, T (M::*member)[N], std::type_identity_t<T> defaultValue)
{
    typename field_detail::SavedFieldBuilder<M, T, field_detail::ElementAt<M, T, N>>::Places places;
    for (std::size_t i = 0; i < N; ++i)
        places.emplace_back(prefix + std::to_string(i), field_detail::ElementAt<M, T, N>{member, i});
    return {std::move(places), true, std::move(defaultValue)};
}
// Every element of a member std::array, each under its own key, with the default given here.
template <class M, class T, std::size_t N>
field_detail::SavedFieldBuilder<M, T, field_detail::ArrayElementAt<M, T, N>>
savedEach(const char* const (&keys)[N], std::array<T, N> M::*member, std::type_identity_t<T> defaultValue)
{
    typename field_detail::SavedFieldBuilder<M, T, field_detail::ArrayElementAt<M, T, N>>::Places places;
    for (std::size_t i = 0; i < N; ++i) places.emplace_back(keys[i], field_detail::ArrayElementAt<M, T, N>{member, i});
    return {std::move(places), true, std::move(defaultValue)};
}
// The same, each element defaulting to its value before the read.
template <class M, class T, std::size_t N>
field_detail::SavedFieldBuilder<M, T, field_detail::ArrayElementAt<M, T, N>> savedEach(const char* const (&keys)[N],
                                                                                       std::array<T, N> M::*member)
{
    typename field_detail::SavedFieldBuilder<M, T, field_detail::ArrayElementAt<M, T, N>>::Places places;
    for (std::size_t i = 0; i < N; ++i) places.emplace_back(keys[i], field_detail::ArrayElementAt<M, T, N>{member, i});
    return {std::move(places), false, T{}};
}
// A value inside a member (a field of a member struct), reached through a function answering
// a reference to it: field::savedAt<C, int32_t>("key", [](C& c) -> int32_t& { return c.part.value; }).
template <class M, class T>
field_detail::SavedFieldBuilder<M, T, field_detail::PlaceAt<M, T>> savedAt(std::string key, T& (*place)(M&))
{
    return {{{std::move(key), field_detail::PlaceAt<M, T>{place}}}, false, T{}};
}
template <class M, class T>
field_detail::SavedFieldBuilder<M, T, field_detail::PlaceAt<M, T>> savedAt(std::string key, T& (*place)(M&),
                                                                           std::type_identity_t<T> defaultValue)
{
    return {{{std::move(key), field_detail::PlaceAt<M, T>{place}}}, true, std::move(defaultValue)};
}
// A value the object answers and takes through a getter and a setter (a name kept as a
// pointer, a fixed-size array kept as a list); the setter may check and refuse.
template <class M, class T>
field_detail::SavedFieldBuilder<M, T, field_detail::ViaAt<M, T>> savedVia(std::string key, T (*getter)(const M&),
                                                                          void (*setter)(M&, const T&))
{
    return {{{std::move(key), field_detail::ViaAt<M, T>{getter, setter}}}, false, T{}};
}
template <class M, class T>
field_detail::SavedFieldBuilder<M, T, field_detail::ViaAt<M, T>>
savedVia(std::string key, T (*getter)(const M&), void (*setter)(M&, const T&), std::type_identity_t<T> defaultValue)
{
    return {{{std::move(key), field_detail::ViaAt<M, T>{getter, setter}}}, true, std::move(defaultValue)};
}
// A member copied with its object and never saved (runtime state that copies carry).
template <class M, class T>
field_detail::SingleFieldBuilder<field_detail::CopiedField<M, T>> copied(T M::*member)
{
    return field_detail::SingleFieldBuilder<field_detail::CopiedField<M, T>>(
        std::make_unique<field_detail::CopiedField<M, T>>(member));
}
// A value worked out from the object, written under key and never copied; what reads it
// back is the class's own deserialize.
template <class M, class T>
field_detail::SingleFieldBuilder<field_detail::WrittenField<M, T>> written(std::string key, T (*value)(const M&))
{
    return field_detail::SingleFieldBuilder<field_detail::WrittenField<M, T>>(
        std::make_unique<field_detail::WrittenField<M, T>>(std::move(key), value));
}
// A JSON value made from the object (an object with a save of its own, a list of them),
// written under key and never copied; null leaves the key out. The class's own deserialize
// reads it back: field::writtenNode<C>("key", [](const C& c) -> JSONNode* { ... }).
template <class M>
field_detail::SingleFieldBuilder<field_detail::MadeField<M>> writtenNode(std::string key,
                                                                         qz::tools::JSONNode* (*make)(const M&))
{
    return field_detail::SingleFieldBuilder<field_detail::MadeField<M>>(
        std::make_unique<field_detail::MadeField<M>>(std::move(key), make));
}
// A member object with a save, a load and a copy of its own, saved under key.
template <class M, class T>
field_detail::SingleFieldBuilder<field_detail::NestedField<M, T>> nested(std::string key, T M::*member)
{
    static_assert(std::is_base_of_v<Serializable, T> && std::is_base_of_v<Copyable, T>,
                  "a nested member saves and copies itself");
    return field_detail::SingleFieldBuilder<field_detail::NestedField<M, T>>(
        std::make_unique<field_detail::NestedField<M, T>>(std::move(key), member));
}
// The parts held in a member list, each saving and loading its own table's keys beside the
// owner's (the parts' copies are the owner's to make, with copiedBy).
template <class M, class P>
field_detail::SingleFieldBuilder<field_detail::PartsField<M, P>> parts(std::vector<std::unique_ptr<P>> M::*member)
{
    return field_detail::SingleFieldBuilder<field_detail::PartsField<M, P>>(
        std::make_unique<field_detail::PartsField<M, P>>(member));
}
// Rebuilds what follows from the fields before it (a look, a cache, a lookup) after every
// load and every copy into the object.
template <class M>
field_detail::SingleFieldBuilder<field_detail::StepField<M>> refresh(void (M::*step)())
{
    return field_detail::SingleFieldBuilder<field_detail::StepField<M>>(
        std::make_unique<field_detail::StepField<M>>(step, true));
}
// The same after copies only (a load does its own work in the class's deserialize).
template <class M>
field_detail::SingleFieldBuilder<field_detail::StepField<M>> refreshAfterCopy(void (M::*step)())
{
    return field_detail::SingleFieldBuilder<field_detail::StepField<M>>(
        std::make_unique<field_detail::StepField<M>>(step, false));
}
// A copy of what an assignment cannot copy: runs with the source and the target (name the
// class: field::copiedBy<C>([](const C& from, C& to) { ... })).
template <class M>
field_detail::SingleFieldBuilder<field_detail::CopyStepField<M>> copiedBy(void (*copy)(const M& from, M& to))
{
    return field_detail::SingleFieldBuilder<field_detail::CopyStepField<M>>(
        std::make_unique<field_detail::CopyStepField<M>>(copy));
}

} // namespace field

template <class Owner, class... Builders>
FieldTable FieldTable::of(Builders&&... builders)
{
    return extending<Owner>(nullptr, std::forward<Builders>(builders)...);
}

template <class Owner, class... Builders>
FieldTable FieldTable::extending(const FieldTable* base, Builders&&... builders)
{
    Fields list;
    (std::move(builders).appendTo(list), ...);
    return FieldTable(base, &field_detail::isOwner<Owner>, std::move(list));
}
