#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "entities/PropertyCodec.h"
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
//             field::copied(&Component_Example::timer));                    // copied, never saved
//         return &table;
//     }
//
// A saved field is written under its key in its value type's JSON form (PropertyCodec.h)
// and read back with that type's checks. What a missing or unreadable value falls back to
// depends on the rule the owner reads with: components read under the template property
// rule (findProperty), element state reads the saved object alone. The default a field
// falls back to is the one given in the list, else the member's value before the read
// (what the constructor or an earlier step put there). Saved fields are also copied unless
// marked notCopied(). Include this header only where a table is listed (in .cpp files).
class FieldTable {
public:
    class Field {
    public:
        explicit Field(std::string fieldKey) : key(std::move(fieldKey)) {}
        virtual ~Field() = default;
        Field(const Field&) = delete;
        Field& operator=(const Field&) = delete;

        // An empty key: copied only.
        const std::string key;
        bool copied = true;

        virtual void write(const Copyable& object, qz::tools::JSONNode* out) const = 0;
        // node: the value found (may be null or of the wrong kind); zeroFallback: take the
        // type's zero value instead of the field's default when node is unusable.
        virtual void read(Copyable& object, const qz::tools::JSONNode* node, bool zeroFallback) const = 0;
        virtual void copy(const Copyable& from, Copyable& to) const = 0;
        // False while a flag of the object switches the field off: it is then neither
        // written nor read (it is still copied).
        virtual bool isActive(const Copyable& object) const = 0;
        virtual bool fallsBackToPerEntityKey() const = 0;
    };
    using Fields = std::vector<std::unique_ptr<Field>>;

    FieldTable(FieldTable&&) = default;
    FieldTable& operator=(FieldTable&&) = default;

    // The table of class Owner; `specs` are made by the builders of namespace `field`
    // (below) and name members of Owner or of its bases.
    template <class Owner, class... Specs>
    static FieldTable of(Specs&&... specs);
    // The same, after the fields of a base class's table (which is read, written and
    // copied first).
    template <class Owner, class... Specs>
    static FieldTable extending(const FieldTable* base, Specs&&... specs);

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

private:
    using Accepts = bool (*)(const Copyable&);
    FieldTable(const FieldTable* base, Accepts accepts, Fields fields);

    const FieldTable* base = nullptr;
    Accepts accepts = nullptr;
    Fields fields;
};

namespace field_detail {

// The value a field names: a member, or one element of a member array.
template <class M, class T>
struct MemberAt {
    T M::*member;
    T& operator()(M& object) const { return object.*member; }
    const T& operator()(const M& object) const { return object.*member; }
};
template <class M, class T, std::size_t N>
struct ElementAt {
    T (M::*member)[N];
    std::size_t index;
    T& operator()(M& object) const { return (object.*member)[index]; }
    const T& operator()(const M& object) const { return (object.*member)[index]; }
};

// What a saved field may add to the plain read.
template <class M, class T>
struct SavedOptions {
    bool hasDefault = false;
    T defaultValue{};
    bool clamp = false;
    T low{};
    T high{};
    void (*adjust)(T&) = nullptr;
    bool M::*gate = nullptr;
    bool copied = true;
};

template <class M, class T, class At>
class SavedField final : public FieldTable::Field {
public:
    SavedField(std::string fieldKey, At fieldAt, const SavedOptions<M, T>& fieldOptions)
        : Field(std::move(fieldKey)), at(fieldAt), options(fieldOptions)
    {
        copied = options.copied;
    }

    void write(const Copyable& object, qz::tools::JSONNode* out) const override
    {
        out->addNodeToObject(key, PropertyCodec<T>::write(at(static_cast<const M&>(object))));
    }
    void read(Copyable& object, const qz::tools::JSONNode* node, bool zeroFallback) const override
    {
        T& value = at(static_cast<M&>(object));
        const T fallback = zeroFallback ? PropertyCodec<T>::zero() : options.hasDefault ? options.defaultValue : value;
        T loaded = PropertyCodec<T>::readOr(node, fallback);
        if constexpr (std::is_arithmetic_v<T>) {
            if (options.clamp) loaded = std::clamp(loaded, options.low, options.high);
        }
        if (options.adjust != nullptr) options.adjust(loaded);
        value = std::move(loaded);
    }
    void copy(const Copyable& from, Copyable& to) const override
    {
        at(static_cast<M&>(to)) = at(static_cast<const M&>(from));
    }
    bool isActive(const Copyable& object) const override
    {
        return options.gate == nullptr || static_cast<const M&>(object).*options.gate;
    }
    bool fallsBackToPerEntityKey() const override { return PropertyCodec<T>::fallsBackToPerEntityKey; }

private:
    At at;
    SavedOptions<M, T> options;
};

template <class M, class T>
class CopiedField final : public FieldTable::Field {
public:
    explicit CopiedField(T M::*fieldMember) : Field(std::string()), member(fieldMember) {}

    void write(const Copyable&, qz::tools::JSONNode*) const override {}
    void read(Copyable&, const qz::tools::JSONNode*, bool) const override {}
    void copy(const Copyable& from, Copyable& to) const override
    {
        const T& source = static_cast<const M&>(from).*member;
        T& target = static_cast<M&>(to).*member;
        if constexpr (std::is_array_v<T>) {
            std::copy(std::begin(source), std::end(source), std::begin(target));
        } else {
            target = source;
        }
    }
    bool isActive(const Copyable&) const override { return true; }
    bool fallsBackToPerEntityKey() const override { return false; }

    T M::*member;
};

// What a builder hands to the table: the places of one field (or of one per array
// element) and the options they share.
template <class M, class T, class At>
class SavedSpec {
public:
    using Made = SavedField<M, T, At>;
    using Places = std::vector<std::pair<std::string, At>>;

    SavedSpec(Places fieldPlaces, bool withDefault, T value) : places(std::move(fieldPlaces))
    {
        options.hasDefault = withDefault;
        options.defaultValue = std::move(value);
    }

    // Values read are kept within [low, high] (numbers only).
    SavedSpec&& clamped(T low, T high) &&
    {
        static_assert(std::is_arithmetic_v<T>, "clamped() is for numbers");
        options.clamp = true;
        options.low = low;
        options.high = high;
        return std::move(*this);
    }
    // Runs on every value read, after the codec (and the clamp).
    SavedSpec&& adjusted(void (*adjust)(T&)) &&
    {
        options.adjust = adjust;
        return std::move(*this);
    }
    // The field is written and read only while the flag (listed and read before it) is set.
    SavedSpec&& onlyWhen(bool M::*flag) &&
    {
        options.gate = flag;
        return std::move(*this);
    }
    // Saved and read, but left out of copies.
    SavedSpec&& notCopied() &&
    {
        options.copied = false;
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

template <class M, class T>
class CopiedSpec {
public:
    explicit CopiedSpec(T M::*fieldMember) : member(fieldMember) {}
    void appendTo(FieldTable::Fields& out) && { out.push_back(std::make_unique<CopiedField<M, T>>(member)); }

private:
    T M::*member;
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
field_detail::SavedSpec<M, T, field_detail::MemberAt<M, T>> saved(std::string key, T M::*member)
{
    static_assert(!std::is_pointer_v<T>, "a saved field owns its value: keep JSON nodes by hand");
    return {{{std::move(key), field_detail::MemberAt<M, T>{member}}}, false, T{}};
}
// The same with the default given here.
template <class M, class T>
field_detail::SavedSpec<M, T, field_detail::MemberAt<M, T>> saved(std::string key, T M::*member,
                                                                  std::type_identity_t<T> defaultValue)
{
    static_assert(!std::is_pointer_v<T>, "a saved field owns its value: keep JSON nodes by hand");
    return {{{std::move(key), field_detail::MemberAt<M, T>{member}}}, true, std::move(defaultValue)};
}
// Every element of a member array, saved under prefix + its index ("state0", "state1", ...),
// each with the default given here.
template <class M, class T, std::size_t N>
field_detail::SavedSpec<M, T, field_detail::ElementAt<M, T, N>> savedEach(const std::string& prefix, T (M::*member)[N],
                                                                          std::type_identity_t<T> defaultValue)
{
    typename field_detail::SavedSpec<M, T, field_detail::ElementAt<M, T, N>>::Places places;
    for (std::size_t i = 0; i < N; ++i)
        places.emplace_back(prefix + std::to_string(i), field_detail::ElementAt<M, T, N>{member, i});
    return {std::move(places), true, std::move(defaultValue)};
}
// A member copied with its object and never saved (runtime state that copies carry).
template <class M, class T>
field_detail::CopiedSpec<M, T> copied(T M::*member)
{
    return field_detail::CopiedSpec<M, T>(member);
}

} // namespace field

template <class Owner, class... Specs>
FieldTable FieldTable::of(Specs&&... specs)
{
    return extending<Owner>(nullptr, std::forward<Specs>(specs)...);
}

template <class Owner, class... Specs>
FieldTable FieldTable::extending(const FieldTable* base, Specs&&... specs)
{
    Fields list;
    (std::move(specs).appendTo(list), ...);
    return FieldTable(base, &field_detail::isOwner<Owner>, std::move(list));
}
