#pragma once

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

/** Hands bytes to a reader so that the byte after them is not there to be read, as a host's buffer of a state's
    exact size: once in a heap block of exactly their size (a read past it is a heap-buffer-overflow report in the
    AddressSanitizer build), once at the very end of a readable page before one that cannot be read (a read past
    it stops any build with a segmentation fault). */
class ExactBytes
{
public:
    /** Room for inputs of up to `largest` bytes. */
    explicit ExactBytes (size_t largest)
    {
        const auto page = (size_t) ::sysconf (_SC_PAGESIZE);
        readableBytes = (largest + page - 1) / page * page + page;
        mappedBytes = readableBytes + page;

        auto* mapped = ::mmap (nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED || ::mprotect (static_cast<char*> (mapped) + readableBytes, page, PROT_NONE) != 0)
        {
            ADD_FAILURE() << "cannot map a guarded buffer of " << mappedBytes << " bytes";
            return;
        }
        guarded = static_cast<char*> (mapped);
    }

    ~ExactBytes()
    {
        if (guarded != nullptr)
            ::munmap (guarded, mappedBytes);
    }

    /** Calls read (data, size) with the bytes in a heap block of exactly their size. */
    template <typename Read>
    void inHeapBlock (const void* data, size_t size, Read&& read)
    {
        std::unique_ptr<char[]> heap (new char[size > 0 ? size : 1]);
        std::memcpy (heap.get(), data, size);
        read (static_cast<const void*> (heap.get()), size);
    }

    /** Calls read (data, size) with the bytes ending where the unreadable page begins. */
    template <typename Read>
    void beforeGuardPage (const void* data, size_t size, Read&& read)
    {
        if (guarded == nullptr || size > readableBytes)
        {
            ADD_FAILURE() << size << " bytes do not fit before the guard page";
            return;
        }

        auto* placed = guarded + readableBytes - size;
        std::memcpy (placed, data, size);
        read (static_cast<const void*> (placed), size);
    }

    /** Calls read (data, size) with the bytes in each of the two places. */
    template <typename Read>
    void readEach (const void* data, size_t size, Read&& read)
    {
        inHeapBlock (data, size, read);
        beforeGuardPage (data, size, read);
    }

    template <typename Read>
    void readEach (const std::string& bytes, Read&& read)
    {
        readEach (bytes.data(), bytes.size(), std::forward<Read> (read));
    }

private:
    char* guarded = nullptr;
    size_t readableBytes = 0, mappedBytes = 0;

    ExactBytes (const ExactBytes&) = delete;
    ExactBytes& operator= (const ExactBytes&) = delete;
};
