// Makes an allocation of the test program fail on purpose. A test that uses it
// links allocation_failure.cpp, which replaces the global operator new.
#pragma once

namespace trovex::testing_support {

// The next allocation through operator new on the calling thread throws
// std::bad_alloc; later ones succeed again.
void fail_next_allocation();

}  // namespace trovex::testing_support
