#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// The C allocator is counted by defining malloc and its kin in this program, which glibc supports for
// replacing its allocator, and forwarding them to glibc's own entry points. A sanitizer intercepts the same
// functions, so under one only the C++ operators are counted.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define TINKERBEAT_UNDER_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define TINKERBEAT_UNDER_SANITIZER 1
#endif

#if defined(__GLIBC__) && ! defined(TINKERBEAT_UNDER_SANITIZER)
 #define TINKERBEAT_COUNT_C_ALLOCATOR 1
#else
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

#if TINKERBEAT_COUNT_C_ALLOCATOR
// glibc's allocator under names that stay its own when malloc and free are replaced below.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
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

AllocationCounterScope::AllocationCounterScope()
    : startAllocations (allocationsOnThisThread), startFrees (freesOnThisThread), wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

AllocationCounterScope::~AllocationCounterScope() { countingOnThisThread = wasCounting; }

std::size_t AllocationCounterScope::allocations() const noexcept { return allocationsOnThisThread - startAllocations; }
std::size_t AllocationCounterScope::frees() const noexcept { return freesOnThisThread - startFrees; }
bool AllocationCounterScope::countsCAllocator() noexcept { return TINKERBEAT_COUNT_C_ALLOCATOR != 0; }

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
