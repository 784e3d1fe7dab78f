#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/StringHash.h"

// Makers of one family of objects by name: element behaviours, components, global
// behaviours, particle predicates, script commands, death sequences, button handlers...
//
//     Registry<ParticleBehaviour*()> behaviours("ParticleBehaviour");
//     behaviours.registerFactory("Sand", [] { return new SandBehaviour(); });
//     ParticleBehaviour* made = behaviours.create("Sand");   // owned by the caller
//
// The signature is what a maker takes and gives: `GlobalBehaviour*(GameBoard*)` makes a
// behaviour for a board, `void(JSONNode*)` is a table of functions looked up by name.
//
// Rules every family shares:
// - Names are compared by their hash (`StringHash`), so a name and its hash find the same
//   entry.
// - A name is registered once. A second registration is refused and logged; the first
//   maker stays. Replacing one on purpose (a test's stand-in) means unregisterFactory() first.
// - Creating an unknown name logs "Error, creating <family> of type "<name>"!" and gives
//   an empty result (null for pointers).
// - Each family has one registry, reached through the family's accessor next to its base
//   class (`ParticleBehaviourRegistry::getInstance()`, `ComponentRegistry::getInstance()`).
// - It is filled by one explicit registration function per family, called once at launch
//   from registerGameFactories() (app/compose/ComposeFactories.cpp; a new family adds its
//   line there), never by static initialisers, which the linker drops from static
//   libraries.
// - Main thread: registration happens at launch, before any worker runs.
template <typename Signature>
class Registry;

// Writes the two log lines every registry shares.
void logRegistryDuplicate(const std::string& family, const StringHash& name);
void logRegistryUnknown(const std::string& family, const StringHash& name);

template <typename Result, typename... Args>
class Registry<Result(Args...)> {
public:
    using Maker = std::function<Result(Args...)>;

    // The family names the made objects in log lines ("ParticleBehaviour", "StoryStep").
    explicit Registry(std::string familyName) : familyName(std::move(familyName)) {}
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Stores the maker under the name; false (and a log line) when the name is taken or the
    // maker is empty.
    bool registerFactory(const StringHash& name, Maker maker)
    {
        if (!maker || entries.count(name.hash()) != 0) {
            logRegistryDuplicate(familyName, name);
            return false;
        }
        entries.emplace(name.hash(), Entry{name, std::move(maker)});
        order.push_back(name);
        return true;
    }

    // Forgets the name; false when it was not registered.
    bool unregisterFactory(const StringHash& name)
    {
        if (entries.erase(name.hash()) == 0) {
            return false;
        }
        for (auto it = order.begin(); it != order.end(); ++it) {
            if (*it == name) {
                order.erase(it);
                break;
            }
        }
        return true;
    }

    // Forgets every name (tests that build their own tables).
    void clear()
    {
        entries.clear();
        order.clear();
    }

    bool isRegistered(const StringHash& name) const { return entries.count(name.hash()) != 0; }

    // The maker under the name, or null.
    const Maker* find(const StringHash& name) const
    {
        auto it = entries.find(name.hash());
        return it != entries.end() ? &it->second.maker : nullptr;
    }

    // Runs the maker under the name; an unknown name is logged and gives Result().
    Result create(const StringHash& name, Args... args) const
    {
        const Maker* maker = find(name);
        if (maker == nullptr) {
            logRegistryUnknown(familyName, name);
            return Result();
        }
        return (*maker)(std::forward<Args>(args)...);
    }

    // Registered names, in registration order.
    const std::vector<StringHash>& names() const { return order; }
    std::size_t count() const { return entries.size(); }
    const std::string& family() const { return familyName; }

private:
    struct Entry {
        StringHash name;
        Maker maker;
    };

    std::string familyName;
    std::map<int32_t, Entry> entries;
    std::vector<StringHash> order;
};
