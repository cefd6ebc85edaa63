/*
 * Replaces the process's allocation and release entry points with versions that bump a per-thread
 * count and then forward to the C library, so a test can tell whether the code it runs touches the
 * heap. The C functions forward to the library's own __libc_ entry points. The operator new and
 * delete forms go through rawAllocate, rawAllocateAligned and rawRelease rather than malloc, so
 * each call is counted once. When a sanitizer owns malloc, the C replacements are left out and the
 * raw helpers call the sanitizer's malloc; when it also owns new, nothing here is replaced.
 */
#include "HeapCallCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// AddressSanitizer takes malloc and its relatives over; ThreadSanitizer and MemorySanitizer take
// operator new and delete over as well, with definitions of their own that cannot be replaced again.
#if defined(__SANITIZE_THREAD__)
#define VEXLOR_SANITIZER_OWNS_NEW 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VEXLOR_SANITIZER_OWNS_NEW 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(VEXLOR_SANITIZER_OWNS_NEW)
// A runtime that owns operator new owns malloc as well, so the first flag implies this one.
#define VEXLOR_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXLOR_SANITIZER_OWNS_MALLOC 1
#endif
#endif

#ifndef VEXLOR_SANITIZER_OWNS_NEW
// An undefined flag becomes 0, so the #if tests and the two sees-functions read a plain value.
#define VEXLOR_SANITIZER_OWNS_NEW 0
#endif
#ifndef VEXLOR_SANITIZER_OWNS_MALLOC
#define VEXLOR_SANITIZER_OWNS_MALLOC 0
#endif

namespace
{
// Plain data with constant initialisation: reaching it from inside malloc allocates nothing.
struct Counts
{
    // Starts false, so a thread with no live counter counts nothing.
    bool counting = false;
    int allocations = 0;
    int releases = 0;
};

// One set of counts per thread: allocations that other threads make while a counter lives never
// reach it.
thread_local Counts counts;

// Called first by every replaced allocation entry, so a call counts even when it then fails.
[[maybe_unused]] void countAllocation() noexcept
{
    if (counts.counting)
        ++counts.allocations;
}

[[maybe_unused]] void countRelease (void* p) noexcept
{
    // Releasing null is skipped, so free(nullptr) and deleting a null pointer leave releases
    // unchanged.
    if (counts.counting && p != nullptr)
        ++counts.releases;
}
} // namespace

HeapCallCounter::HeapCallCounter()
{
    // Switching on and zeroing happen together, so a second counter on the same thread would zero
    // the first one's counts.
    counts = Counts{true, 0, 0};
}

HeapCallCounter::~HeapCallCounter()
{
    // Leaves the counts as they stand; the next counter on this thread zeroes them.
    counts.counting = false;
}

int HeapCallCounter::allocations() const
{
    return counts.allocations;
}

int HeapCallCounter::releases() const
{
    return counts.releases;
}

bool HeapCallCounter::seesMallocFamily()
{
    return ! VEXLOR_SANITIZER_OWNS_MALLOC;
}

bool HeapCallCounter::seesOperatorNew()
{
    return ! VEXLOR_SANITIZER_OWNS_NEW;
}

#if VEXLOR_SANITIZER_OWNS_MALLOC

namespace
{
[[maybe_unused]] void* rawAllocate (std::size_t size) noexcept
{
    return std::malloc (size);
}

[[maybe_unused]] void* rawAllocateAligned (std::size_t alignment, std::size_t size) noexcept
{
    // posix_memalign reports failure through its return value, which becomes the null pointer that
    // the callers test for.
    void* p = nullptr;
    return posix_memalign (&p, alignment, size) == 0 ? p : nullptr;
}

[[maybe_unused]] void rawRelease (void* p) noexcept
{
    std::free (p);
}
} // namespace

#else

// The C library's allocator under its own names, which the replacements below forward to.
extern "C"
{
    // These names reach the library's allocator without passing through the replacements below, so
    // forwarding to them never counts a second time.
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* p, std::size_t size);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
    void* __libc_valloc (std::size_t size);
    void __libc_free (void* p);
}

namespace
{
[[maybe_unused]] void* rawAllocate (std::size_t size) noexcept
{
    return __libc_malloc (size);
}

[[maybe_unused]] void* rawAllocateAligned (std::size_t alignment, std::size_t size) noexcept
{
    return __libc_memalign (alignment, size);
}

[[maybe_unused]] void rawRelease (void* p) noexcept
{
    __libc_free (p);
}

bool isValidAlignment (std::size_t alignment) noexcept
{
    // The alignment must be a nonzero power of two and a multiple of the pointer size. On a 64-bit
    // build 16 passes, 4 fails because it is not a multiple of 8, and 24 fails because 24 & 23 is
    // 16.
    return alignment != 0 && (alignment & (alignment - 1)) == 0 && alignment % sizeof (void*) == 0;
}
} // namespace

extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    // Counted as one allocation whatever pointer and size are passed.
    void* realloc (void* p, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p) noexcept
    {
        countRelease (p);
        __libc_free (p);
    }

    // aligned_alloc and memalign both go to the library's memalign and are counted once each.
    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* valloc (std::size_t size) noexcept
    {
        countAllocation();
        return __libc_valloc (size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        // The count comes before the alignment check, so a call that returns EINVAL is still
        // counted.
        countAllocation();

        if (! isValidAlignment (alignment))
            return EINVAL;

        void* p = __libc_memalign (alignment, size);

        // On either error *result is left as the caller had it, and the return code alone reports
        // the failure.
        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }
}

#endif

#if ! VEXLOR_SANITIZER_OWNS_NEW

namespace
{
// A zero-size request asks for one byte, so operator new(0) still returns a distinct non-null
// pointer. A failure throws std::bad_alloc.
void* allocateOrThrow (std::size_t size)
{
    countAllocation();

    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    countAllocation();

    if (void* p = rawAllocateAligned (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// The nothrow forms return null on failure instead of throwing.
void* allocateOrNull (std::size_t size) noexcept
{
    countAllocation();
    return rawAllocate (size == 0 ? 1 : size);
}

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
    countAllocation();
    return rawAllocateAligned (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

// Shared by every operator delete form; their size and alignment arguments are dropped, since the
// underlying free takes only the pointer.
void release (void* p) noexcept
{
    countRelease (p);
    rawRelease (p);
}
} // namespace

// clang-format off
void* operator new (std::size_t size)                                                   { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                                                 { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept                   { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept                 { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t a)                               { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)                             { return allocateAlignedOrThrow (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept   { return allocateAlignedOrNull (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (size, a); }

void operator delete (void* p) noexcept                                                 { release (p); }
void operator delete[] (void* p) noexcept                                               { release (p); }
void operator delete (void* p, std::size_t) noexcept                                    { release (p); }
void operator delete[] (void* p, std::size_t) noexcept                                  { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept                          { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept                        { release (p); }
void operator delete (void* p, std::align_val_t) noexcept                               { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                             { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept                  { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept                { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept        { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept      { release (p); }
// clang-format on

#endif
