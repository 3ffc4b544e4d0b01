// Replaces the global allocation functions of the test program with counting ones over malloc.
// The array and nothrow forms reach these through the library's defaults. Only the program's own
// allocations count: the GL driver compiles shaders (in C++) whenever it meets a new state, and
// that is the driver's business, not the game's. Under the address sanitizer the allocator is the
// sanitizer's own and nothing is replaced: its leak check does not survive the stack walks.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>
#include <string_view>

namespace {

std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};

#ifndef __SANITIZE_ADDRESS__

// Whether the code that asked for memory (past this function, allocate and operator new, and past
// the C++ standard library) is the test program's own.
[[gnu::noinline]] bool calledByTheProgram() {
    void* frames[16];
    int count = backtrace(frames, 16);
    Dl_info self{}, caller{};
    if (dladdr(reinterpret_cast<void*>(&calledByTheProgram), &self) == 0) return true;
    for (int i = 3; i < count; i++) {
        if (dladdr(frames[i], &caller) == 0 || !caller.dli_fname) return true;
        std::string_view file = caller.dli_fname;
        if (file.find("libstdc++") != file.npos) continue;
        // Standard library code the program carries is exported from it, and libraries call
        // that copy too; look past it to whoever called it.
        std::string_view symbol = caller.dli_sname ? caller.dli_sname : "";
        if (symbol.starts_with("_ZNSt") || symbol.starts_with("_ZNKSt") ||
            symbol.starts_with("_ZSt"))
            continue;
        return caller.dli_fbase == self.dli_fbase;
    }
    return true;
}

[[gnu::noinline]] void* allocate(std::size_t size, std::size_t alignment) {
    if (counting.load(std::memory_order_relaxed)) {
        counting = false; // backtrace may allocate on its first use
        if (calledByTheProgram()) allocations.fetch_add(1, std::memory_order_relaxed);
        counting = true;
    }
    if (size == 0) size = 1;
    void* block =
        alignment > alignof(std::max_align_t)
            ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
            : std::malloc(size);
    if (!block) throw std::bad_alloc();
    return block;
}

#endif
} // namespace

#ifndef __SANITIZE_ADDRESS__

// The empty asm after each call keeps it from becoming a jump, so that these functions keep their
// place on the stack that calledByTheProgram reads.
void* operator new(std::size_t size) {
    void* block = allocate(size, 0);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    void* block = allocate(size, static_cast<std::size_t>(alignment));
    asm volatile("" : : "r"(block) : "memory");
    return block;
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}

#endif

namespace testing_support {

bool allocationsCanBeCounted() {
#ifdef __SANITIZE_ADDRESS__
    return false;
#else
    return true;
#endif
}

void startCountingAllocations() {
    allocations = 0;
    counting = true;
}

uint64_t stopCountingAllocations() {
    counting = false;
    return allocations;
}

} // namespace testing_support
