#include "allocation_failure.hpp"

#include <cstdlib>
#include <new>

namespace {

thread_local bool FAIL_NEXT_ALLOCATION = false;

}  // namespace

namespace trovex::testing_support {

void fail_next_allocation() { FAIL_NEXT_ALLOCATION = true; }

}  // namespace trovex::testing_support

// The other forms of new and delete keep the runtime's own, which come down to
// these or to the C library's matching functions.
void* operator new(std::size_t size) {
    if (FAIL_NEXT_ALLOCATION) {
        FAIL_NEXT_ALLOCATION = false;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
