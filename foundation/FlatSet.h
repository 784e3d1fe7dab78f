#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// An ordered set of small values kept in one sorted array: walking it reads memory in order, and
// clearing it keeps its storage, so a set rebuilt every step allocates nothing once it has
// reached its size. Values inserted in ascending order are appended. Iterators are those of
// the array: an insertion or erasure invalidates them.
template <typename T, typename Less = std::less<T>>
class FlatSet {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    // The value's place and true, or the place of the equal value already held and false.
    std::pair<const_iterator, bool> insert(const T& value)
    {
        if (items.empty() || less(items.back(), value)) {
            items.push_back(value);
            return {items.end() - 1, true};
        }
        const auto at = std::lower_bound(items.begin(), items.end(), value, less);
        if (at != items.end() && !less(value, *at)) {
            return {at, false};
        }
        return {items.insert(at, value), true};
    }

    template <typename... Args>
    std::pair<const_iterator, bool> emplace(Args&&... args)
    {
        return insert(T(std::forward<Args>(args)...));
    }

    size_t erase(const T& value)
    {
        const auto at = find(value);
        if (at == items.end()) {
            return 0;
        }
        items.erase(at);
        return 1;
    }

    const_iterator find(const T& value) const
    {
        const auto at = std::lower_bound(items.begin(), items.end(), value, less);
        return at != items.end() && !less(value, *at) ? at : items.end();
    }

    size_t count(const T& value) const { return find(value) != items.end() ? 1 : 0; }
    bool contains(const T& value) const { return count(value) != 0; }

    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    const_reverse_iterator rbegin() const { return items.rbegin(); }
    const_reverse_iterator rend() const { return items.rend(); }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    // Keeps the storage.
    void clear() { items.clear(); }

private:
    std::vector<T> items;
    [[no_unique_address]] Less less;
};
