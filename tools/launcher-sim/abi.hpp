// The launcher's side of the plugin interface, the records that both interface
// generations share, written from the loader's own facts rather than from the
// plugin's headers, so that a layout mistake in the plugin shows up here instead
// of agreeing with itself. Each generation's entry table is in abi_0_1.hpp and
// abi_25.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace launcher_sim {

struct RVecVTable;

struct RVec {
    void* buffer;
    std::uint64_t length;
    std::uint64_t capacity;
    const RVecVTable* vtable;
};
using RString = RVec;

template <class T>
struct ROption {
    std::uint8_t tag;  // 0 RSome, 1 RNone
    T value;
};

struct UTypeId {
    const void* executable_identity;
    std::uint8_t type_id[16];
};

struct RVecVTable {
    std::uint64_t bitmap;
    const void* layout;
    UTypeId (*type_id)();
    void (*destructor)(RVec*);
    void (*grow_capacity_to)(RVec*, std::uint64_t, std::uint32_t);
    void (*shrink_to_fit)(RVec*);
};

struct Match {
    RString title;
    ROption<RString> description;
    std::uint8_t use_pango;
    ROption<RString> icon;
    ROption<std::uint64_t> id;
};

struct PluginInfo {
    RString name;
    RString icon;
};

struct HandleResult {
    std::uint32_t tag;  // 0 Close, 1 Refresh, 2 Copy, 3 Stdout
    RVec payload;
};

struct RStr {
    const char* text;
    std::uint64_t length;
};

struct RawLock {
    std::uint64_t state;
};

struct LockVTable {
    std::uint64_t bitmap;
    const void* layout;
    void (*lock)(RawLock*);
    bool (*try_lock)(RawLock*);
    void (*unlock)(RawLock*);
    void* try_lock_for;
};

struct RootModuleResult {
    std::uint8_t tag;  // 0 ROk, 1 RErr
    union {
        const void* entry_table;
        struct {
            std::uint8_t tag;  // 0 Returned, 1 Unwound
            std::uint8_t error[31];
        } error;
    } payload;
};

struct HostGlobals {
    void* layout_checker;
};

struct LibHeader {
    char magic[32];
    std::uint32_t abi_major;
    std::uint32_t abi_minor;
    RStr base_name;
    RStr name;
    RStr version_strings;
    std::uint8_t layout_tag;  // 0 Yes, 1 No
    const void* layout;
    const void* c_abi_testing_fns;
    void (*init_globals_with)(const HostGlobals*);
    const void* entry_table;  // the module slot, read and written atomically
    RawLock lock;
    const LockVTable* lock_vtable;
    RootModuleResult (*constructor)();
};

static_assert(sizeof(RVec) == 32 && sizeof(ROption<RString>) == 40 && sizeof(ROption<std::uint64_t>) == 16);
static_assert(sizeof(Match) == 136 && offsetof(Match, use_pango) == 72 && offsetof(Match, icon) == 80 &&
              offsetof(Match, id) == 120);
static_assert(sizeof(PluginInfo) == 64 && sizeof(HandleResult) == 40 && sizeof(UTypeId) == 24);
static_assert(sizeof(RootModuleResult) == 40);
static_assert(sizeof(LibHeader) == 152 && offsetof(LibHeader, base_name) == 40 &&
              offsetof(LibHeader, layout_tag) == 88 && offsetof(LibHeader, layout) == 96 &&
              offsetof(LibHeader, c_abi_testing_fns) == 104 && offsetof(LibHeader, init_globals_with) == 112 &&
              offsetof(LibHeader, entry_table) == 120 && offsetof(LibHeader, lock_vtable) == 136 &&
              offsetof(LibHeader, constructor) == 144);

inline constexpr char HEADER_SYMBOL[] = "_1as_0lib_1header_0root_bmodule_bloader";

}  // namespace launcher_sim
