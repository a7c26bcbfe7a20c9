#pragma once

#include <cstddef>

/** Counts heap allocations and frees made on the current thread while a scope is open.
    The test binary replaces every form of the global operator new and operator delete (plain, array, sized,
    aligned, nothrow) and, on glibc, malloc, calloc, realloc, free and the aligned C allocators as well. Under a
    sanitizer it keeps the sanitizer's allocator, whose checks need to see every call, and counts the same calls
    through that allocator's hooks instead, or, for a form whose allocator runs no hook, through a replacement
    that hands the call on to the sanitizer. So any engine code run inside a scope that allocates or frees shows
    up: a std::vector growing, a juce::String built or dropped, a HeapBlock resized, the last owner of an object
    letting go. */
class AllocationCounterScope
{
public:
    AllocationCounterScope();
    ~AllocationCounterScope();

    /** Blocks obtained on this thread since the scope opened (a realloc counts as one, or as none when a zero
        size only frees the block). */
    std::size_t allocations() const noexcept;

    /** Blocks given back on this thread since the scope opened (a realloc of a block counts as one);
        freeing a null pointer does nothing and is not counted. */
    std::size_t frees() const noexcept;

    /** Allocations and frees together: what the audio thread must keep at zero. */
    std::size_t count() const noexcept { return allocations() + frees(); }

    /** True when the C allocator (malloc and its kin) is counted too, not only operator new and delete. */
    static bool countsCAllocator() noexcept;

private:
    std::size_t startAllocations, startFrees;
    bool wasCounting;
};
