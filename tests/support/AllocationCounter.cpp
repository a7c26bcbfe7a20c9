#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// Without a sanitizer, the program counts by replacing the allocator: every form of operator new and delete and,
// on glibc, malloc and its kin, which glibc supports for replacing its allocator, each forwarding to glibc's own
// entry points. A sanitizer must keep its own allocator, or it would not see which form took a block and which
// gave it back (new[] freed by delete, say); under one, the program counts through the hooks that the
// sanitizer's allocator calls on allocations and frees, and, under ThreadSanitizer, through the aligned C
// allocators as well, since its allocator runs no hook for them.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define TINKERBEAT_UNDER_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define TINKERBEAT_UNDER_SANITIZER 1
#endif
#if defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define TINKERBEAT_UNDER_THREAD_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_THREAD__)
 #define TINKERBEAT_UNDER_THREAD_SANITIZER 1
#endif

#if defined(TINKERBEAT_UNDER_SANITIZER)
 #define TINKERBEAT_COUNT_BY_HOOKS 1
 #define TINKERBEAT_COUNT_C_ALLOCATOR 1
#elif defined(__GLIBC__)
 #define TINKERBEAT_COUNT_BY_HOOKS 0
 #define TINKERBEAT_COUNT_C_ALLOCATOR 1
#else
 #define TINKERBEAT_COUNT_BY_HOOKS 0
 #define TINKERBEAT_COUNT_C_ALLOCATOR 0
#endif

namespace
{
// Initial-exec: these are read inside malloc, which must not itself reach the allocator to find them.
thread_local bool countingOnThisThread __attribute__ ((tls_model ("initial-exec"))) = false;
thread_local std::size_t allocationsOnThisThread __attribute__ ((tls_model ("initial-exec"))) = 0;
thread_local std::size_t freesOnThisThread __attribute__ ((tls_model ("initial-exec"))) = 0;

inline void noteAllocation() noexcept
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;
}

inline void noteFree (const void* block) noexcept
{
    if (block != nullptr && countingOnThisThread)
        ++freesOnThisThread;
}
} // namespace

#if TINKERBEAT_COUNT_BY_HOOKS
// The sanitizers' allocator interface (declared in <sanitizer/allocator_interface.h>, which GCC does not ship).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, std::size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
// ThreadSanitizer's realloc runs the allocation hook with no block when a zero size frees the old one.
void countAllocation (const volatile void* block, std::size_t) noexcept
{
    if (block != nullptr)
        noteAllocation();
}
void countFree (const volatile void* block) noexcept { noteFree (const_cast<const void*> (block)); }

/** Installs the hooks once, before the first scope counts. */
void installCountingHooks() noexcept
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks (countAllocation, countFree) != 0;
    (void) installed;
}
} // namespace

 #if defined(TINKERBEAT_UNDER_THREAD_SANITIZER)
// gcc 12's ThreadSanitizer runs the hooks from malloc, calloc, realloc, reallocarray, free and every operator new and
// delete, but not from aligned_alloc, posix_memalign, memalign, valloc or pvalloc. The program replaces those five
// with versions that count the block and take it from ThreadSanitizer's own function for the same call (which its
// runtime also exports as __interceptor_<name>), so that its allocator still takes and tracks every block.
extern "C" void* __interceptor_aligned_alloc (std::size_t, std::size_t);
extern "C" int __interceptor_posix_memalign (void**, std::size_t, std::size_t);
extern "C" void* __interceptor_memalign (std::size_t, std::size_t);
extern "C" void* __interceptor_valloc (std::size_t);
extern "C" void* __interceptor_pvalloc (std::size_t);

namespace
{
void* countBlock (void* block) noexcept
{
    if (block != nullptr)
        noteAllocation();
    return block;
}
} // namespace

extern "C"
{
void* aligned_alloc (std::size_t align, std::size_t size) noexcept { return countBlock (__interceptor_aligned_alloc (align, size)); }
void* memalign (std::size_t align, std::size_t size) noexcept { return countBlock (__interceptor_memalign (align, size)); }
void* valloc (std::size_t size) noexcept { return countBlock (__interceptor_valloc (size)); }
void* pvalloc (std::size_t size) noexcept { return countBlock (__interceptor_pvalloc (size)); }

int posix_memalign (void** result, std::size_t align, std::size_t size) noexcept
{
    const int error = __interceptor_posix_memalign (result, align, size);
    if (error == 0)
        noteAllocation();
    return error;
}
} // extern "C"
 #endif

#elif TINKERBEAT_COUNT_C_ALLOCATOR
// glibc's allocator under names that stay its own when malloc and free are replaced below.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void* __libc_valloc (std::size_t);
extern "C" void* __libc_pvalloc (std::size_t);
extern "C" void __libc_free (void*);

namespace
{
void* uncountedAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
void* uncountedAllocateAligned (std::size_t size, std::size_t align) noexcept { return __libc_memalign (align, size); }
void uncountedFree (void* block) noexcept { __libc_free (block); }

bool isPowerOfTwo (std::size_t value) noexcept { return value != 0 && (value & (value - 1)) == 0; }
} // namespace

extern "C"
{
void* malloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size) noexcept
{
    noteFree (block);
    if (block == nullptr || size != 0) // a zero size frees the block and returns none
        noteAllocation();
    return __libc_realloc (block, size);
}

void free (void* block) noexcept
{
    noteFree (block);
    __libc_free (block);
}

void* aligned_alloc (std::size_t align, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (align, size);
}

void* memalign (std::size_t align, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (align, size);
}

void* valloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_pvalloc (size);
}

int posix_memalign (void** result, std::size_t align, std::size_t size) noexcept
{
    if (align % sizeof (void*) != 0 || ! isPowerOfTwo (align))
        return EINVAL;

    noteAllocation();
    auto* block = __libc_memalign (align, size);
    if (block == nullptr)
        return ENOMEM;

    *result = block;
    return 0;
}
} // extern "C"

#else
namespace
{
void* uncountedAllocate (std::size_t size) noexcept { return std::malloc (size); }

void* uncountedAllocateAligned (std::size_t size, std::size_t align) noexcept
{
    return std::aligned_alloc (align, (size + align - 1) / align * align); // a multiple of the alignment
}

void uncountedFree (void* block) noexcept { std::free (block); }
} // namespace
#endif

AllocationCounterScope::AllocationCounterScope()
    : startAllocations (allocationsOnThisThread), startFrees (freesOnThisThread), wasCounting (countingOnThisThread)
{
   #if TINKERBEAT_COUNT_BY_HOOKS
    installCountingHooks();
   #endif
    countingOnThisThread = true;
}

AllocationCounterScope::~AllocationCounterScope() { countingOnThisThread = wasCounting; }

std::size_t AllocationCounterScope::allocations() const noexcept { return allocationsOnThisThread - startAllocations; }
std::size_t AllocationCounterScope::frees() const noexcept { return freesOnThisThread - startFrees; }
bool AllocationCounterScope::countsCAllocator() noexcept { return TINKERBEAT_COUNT_C_ALLOCATOR != 0; }

#if ! TINKERBEAT_COUNT_BY_HOOKS
namespace
{
void* allocateOrNull (std::size_t size) noexcept
{
    noteAllocation();
    return uncountedAllocate (size == 0 ? 1 : size);
}

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    return uncountedAllocateAligned (size == 0 ? 1 : size, static_cast<std::size_t> (alignment));
}

void* orThrow (void* block)
{
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void release (void* block) noexcept
{
    noteFree (block);
    uncountedFree (block);
}
} // namespace

void* operator new (std::size_t size) { return orThrow (allocateOrNull (size)); }
void* operator new[] (std::size_t size) { return orThrow (allocateOrNull (size)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return orThrow (allocateAlignedOrNull (size, alignment)); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return orThrow (allocateAlignedOrNull (size, alignment)); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull (size, alignment);
}

void operator delete (void* block) noexcept { release (block); }
void operator delete[] (void* block) noexcept { release (block); }
void operator delete (void* block, std::size_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t) noexcept { release (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { release (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { release (block); }
void operator delete (void* block, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { release (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept { release (block); }
void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept { release (block); }
#endif
