#pragma once

#include <cstddef>

/** Counts heap allocations made on the current thread while a scope is open.
    The test binary replaces the global operator new to feed it, so any engine code run inside a scope
    that allocates (a std::vector growing, a juce::String built, a lock's first use) shows up. */
class AllocationCounterScope
{
public:
    AllocationCounterScope();
    ~AllocationCounterScope();

    /** Allocations on this thread since the scope opened. */
    std::size_t count() const noexcept;

private:
    std::size_t startCount;
    bool wasCounting;
};
