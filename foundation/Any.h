#pragma once

#include <type_traits>
#include <typeinfo>
#include <utility>

namespace qz::tools {

// Thrown by Any::get on a type mismatch; its message is "bad cast".
class BadAnyCast : public std::bad_cast {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

// Holds one value of any copyable type, or nothing. Typed access must name the exact
// type that was stored: no conversions (an int is not a long, a const char* is not a
// std::string).
class Any {
public:
    class Base {
    public:
        virtual ~Base() = default;
        virtual Base* clone() const = 0;
    };

    template <typename T>
    class Derived final : public Base {
    public:
        template <typename U>
        explicit Derived(U&& v) : value(std::forward<U>(v))
        {
        }
        Base* clone() const override { return new Derived<T>(value); }
        T value;
    };

    Any() = default;

    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Any>>>
    Any(T&& value) : m_content(new Derived<std::decay_t<T>>(std::forward<T>(value)))
    {
    }

    Any(const Any& other) : m_content(other.m_content != nullptr ? other.m_content->clone() : nullptr) {}
    Any(Any&& other) noexcept : m_content(other.m_content) { other.m_content = nullptr; }

    Any& operator=(const Any& other)
    {
        if (m_content != other.m_content) {
            Base* copy = other.m_content != nullptr ? other.m_content->clone() : nullptr;
            delete m_content;
            m_content = copy;
        }
        return *this;
    }

    Any& operator=(Any&& other) noexcept
    {
        if (this != &other) {
            delete m_content;
            m_content = other.m_content;
            other.m_content = nullptr;
        }
        return *this;
    }

    ~Any() { delete m_content; }

    bool empty() const { return m_content == nullptr; }

    template <typename T>
    T& get()
    {
        auto* holder = dynamic_cast<Derived<T>*>(m_content);
        if (holder == nullptr) {
            throw BadAnyCast();
        }
        return holder->value;
    }

    template <typename T>
    const T& get() const
    {
        auto* holder = dynamic_cast<const Derived<T>*>(m_content);
        if (holder == nullptr) {
            throw BadAnyCast();
        }
        return holder->value;
    }

    // The value when it holds exactly a T, else null (no exception: for values from outside).
    template <typename T>
    const T* getIf() const
    {
        auto* holder = dynamic_cast<const Derived<T>*>(m_content);
        return holder != nullptr ? &holder->value : nullptr;
    }

private:
    Base* m_content = nullptr;
};

} // namespace qz::tools
