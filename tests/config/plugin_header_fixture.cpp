// A library that the plugin library check must tell apart from ours: built with
// FIXTURE_VERSION_OUTSIDE, a loader header whose version text points outside
// the library; with FIXTURE_CONSTRUCTOR_SPEAKS, a sound header of interface 25
// and a constructor that prints, which the check must never run; with neither,
// no header at all.
#include <cstdint>
#include <cstdio>

namespace {

// The loader header as far as the check reads it; its size is the real one.
struct FixtureHeader {
    unsigned char before_version[72];
    const char* version_address;
    std::uint64_t version_length;
    unsigned char after_version[64];
};
static_assert(sizeof(FixtureHeader) == 152);

}  // namespace

extern "C" {
#if defined(FIXTURE_VERSION_OUTSIDE)
__attribute__((visibility("default"))) FixtureHeader _1as_0lib_1header_0root_bmodule_bloader{
    {}, reinterpret_cast<const char*>(std::uintptr_t{4096}), 7, {}};
#elif defined(FIXTURE_CONSTRUCTOR_SPEAKS)
__attribute__((visibility("default"))) FixtureHeader _1as_0lib_1header_0root_bmodule_bloader{{}, "25.12.0", 7, {}};
#else
__attribute__((visibility("default"))) int trovex_fixture_without_header = 0;
#endif
}

#if defined(FIXTURE_CONSTRUCTOR_SPEAKS)
__attribute__((constructor)) static void speak() { std::puts("the fixture's constructor ran"); }
#endif
