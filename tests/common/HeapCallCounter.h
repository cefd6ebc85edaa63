#pragma once

// Counts the heap calls one thread makes while a counter lives on it: every allocation (malloc,
// calloc, realloc, aligned_alloc, posix_memalign, memalign, valloc and every form of operator new)
// and every release (free and every form of operator delete; releasing null is no heap call).
//
// A program that links HeapCallCounter.cpp replaces the allocator of its whole process and forwards
// every call to the C library's allocator. A plug-in the program loads resolves its own malloc and
// operator new to these as well, once the program exports them (link it with -rdynamic).
class HeapCallCounter
{
public:
    // Starts counting this thread's calls from zero; only one counter per thread at a time.
    HeapCallCounter();
    // Stops counting.
    ~HeapCallCounter();

    HeapCallCounter (const HeapCallCounter&) = delete;
    HeapCallCounter& operator= (const HeapCallCounter&) = delete;

    int allocations() const;
    int releases() const;

    // False in an AddressSanitizer, ThreadSanitizer or MemorySanitizer build: the sanitizer's own
    // runtime owns malloc and its relatives there.
    static bool seesMallocFamily();
    // False in a ThreadSanitizer or MemorySanitizer build, whose runtime owns operator new and delete
    // too: nothing is counted there.
    static bool seesOperatorNew();
};
