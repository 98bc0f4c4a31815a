#pragma once
// A move-only owner of one resource and its release function. Standard library only, so the
// byte-level code can use it in the native build too.
#include <utility>

namespace zrx {

// Traits: `using type = ...; static type invalid(); static void close(type);`
template <typename Traits>
class Unique {
public:
    using type = typename Traits::type;

    Unique() noexcept : m_value(Traits::invalid()) {}
    explicit Unique(type value) noexcept : m_value(value) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& other) noexcept : m_value(other.release()) {}
    Unique& operator=(Unique&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~Unique() { reset(); }

    type get() const noexcept { return m_value; }
    explicit operator bool() const noexcept { return m_value != Traits::invalid(); }

    type release() noexcept { return std::exchange(m_value, Traits::invalid()); }
    void reset(type value = Traits::invalid()) noexcept
    {
        type old = std::exchange(m_value, value);
        if (old != Traits::invalid())
            Traits::close(old);
    }

private:
    type m_value;
};

// Runs a callable when the scope ends, unless dismissed.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit()
    {
        if (m_active)
            m_f();
    }
    void dismiss() noexcept { m_active = false; }

private:
    F m_f;
    bool m_active = true;
};

} // namespace zrx
