// A library that the plugin library check must tell apart from ours: built with
// FIXTURE_VERSION_OUTSIDE, a loader header whose version text points outside
// the library; without, no header at all.
#include <cstdint>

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
#else
__attribute__((visibility("default"))) int trovex_fixture_without_header = 0;
#endif
}
