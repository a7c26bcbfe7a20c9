#pragma once

#include <atomic>

/** One word shared between the message thread and the audio thread without a lock.

    Each load and store is whole (never torn) and relaxed: no ordering with other words is promised, so a
    reader may see a multi-word edit half done. That is acceptable for pattern steps, slot settings and the
    like, where a half-applied edit only affects one block. Anything that must be seen together goes through
    a request flag or the sample lock instead.

    Reads and writes look like plain variable use (`x = 3`, `int v = x`); there are deliberately no
    read-modify-write operators, because `x += 1` would suggest an atomic increment that this is not. */
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "a shared word must never fall back to a lock");

    constexpr RelaxedAtomic() noexcept : value (T {}) {}
    constexpr RelaxedAtomic (T initial) noexcept : value (initial) {}

    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.load()) {}
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept { store (other.load()); return *this; }
    RelaxedAtomic& operator= (T newValue) noexcept { store (newValue); return *this; }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    operator T() const noexcept { return load(); }

private:
    std::atomic<T> value;
};
