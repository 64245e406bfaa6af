// The exported header through which the launcher's library loader finds the
// plugin, and the loader metadata it holds; the same in both launcher
// interfaces but for the version text, the layout graph and the entry table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trovex::lib {

// A borrowed text: address (never null) and length.
struct LoaderText {
    const char* address;
    std::uint64_t length;
};

struct AbiHeader {
    char identification[32];
    std::uint32_t major;
    std::uint32_t minor;
};

// Whether the loader compares our layout description with its own.
struct LayoutPresence {
    std::uint8_t tag;  // 0 present, 1 absent
    const void* layout;
};

struct CallingConventionTests;

struct RootModuleConstants {
    LoaderText base_name;
    LoaderText name;
    LoaderText version;
    LayoutPresence layout;
    const CallingConventionTests* calling_convention_tests;
};

// The lock of the module slot: an opaque 8-byte state and its operations.
struct RawLock {
    std::uint64_t state;
};
struct Duration {
    std::uint64_t seconds;
    std::uint32_t nanoseconds;
};
struct LockOperations {
    std::uint64_t entry_bitmap;
    const void* layout;
    void (*lock)(RawLock*);
    bool (*try_lock)(RawLock*);
    void (*unlock)(RawLock*);
    bool (*try_lock_for)(RawLock*, Duration);
};

struct ModuleSlot {
    const void* table;  // the interface's entry table; null until the loader has stored the built one
    RawLock lock;
    const LockOperations* lock_operations;
};

// The constructor's result: tag 0 with the table, or tag 1 with the error form.
struct ConstructionResult {
    std::uint8_t tag;
    union {
        const void* table;  // the interface's entry table
        struct {
            std::uint8_t tag;  // 1: the construction unwound
            std::uint8_t unused[31];
        } error;
    } payload;
};

struct LoaderGlobals;

struct LibraryHeader {
    AbiHeader abi;
    RootModuleConstants constants;
    void (*initialise_globals)(const LoaderGlobals*);
    ModuleSlot slot;
    ConstructionResult (*construct)();
};

static_assert(sizeof(LoaderText) == 16);
static_assert(sizeof(AbiHeader) == 40 && alignof(AbiHeader) == 4 && offsetof(AbiHeader, major) == 32);
static_assert(sizeof(LayoutPresence) == 16 && offsetof(LayoutPresence, layout) == 8);
static_assert(sizeof(RootModuleConstants) == 72 && offsetof(RootModuleConstants, layout) == 48 &&
              offsetof(RootModuleConstants, calling_convention_tests) == 64);
static_assert(sizeof(Duration) == 16 && sizeof(RawLock) == 8);
static_assert(sizeof(LockOperations) == 48 && offsetof(LockOperations, lock) == 16 &&
              offsetof(LockOperations, try_lock_for) == 40);
static_assert(sizeof(ModuleSlot) == 24 && offsetof(ModuleSlot, lock) == 8 &&
              offsetof(ModuleSlot, lock_operations) == 16);
static_assert(sizeof(ConstructionResult) == 40 && offsetof(ConstructionResult, payload) == 8);
static_assert(sizeof(LibraryHeader) == 152);
static_assert(offsetof(LibraryHeader, constants) == 40 && offsetof(LibraryHeader, initialise_globals) == 112);
static_assert(offsetof(LibraryHeader, slot) == 120 && offsetof(LibraryHeader, construct) == 144);

// The table of the fifteen calling-convention tests (120 bytes of function addresses).
extern const CallingConventionTests CALLING_CONVENTION_TESTS;

// The module slot's lock, which the loader takes while it builds the entry table.
extern const LockOperations LOCK_OPERATIONS;

// [loader] Nothing of the loader's process-wide state is needed.
void initialise_globals(const LoaderGlobals*);

// [loader] The constructor's results: the new entry table, or the error form
// that says the construction unwound.
ConstructionResult constructed(const void* table);
ConstructionResult construction_unwound();

// A borrowed text with its own length.
constexpr LoaderText loader_text(std::string_view text) { return {text.data(), text.size()}; }

inline constexpr std::string_view INTERFACE_NAME = "anyrun_plugin";

// The header of an interface whose version text is `version`, whose layout graph
// starts at `layout` and whose entry table `construct` builds; all constant data,
// ready before any code of the plugin runs.
consteval LibraryHeader library_header(std::string_view version, const void* layout, ConstructionResult (*construct)()) {
    return {
        .abi = {{'a', 'b', 'i', ' ', 's', 't', 'a', 'b', 'l', 'e', ' ', 'l', 'i', 'b', 'r', 'a',
                 'r', 'y', ' ', 'f', 'o', 'r', ' ', 'R', 'u', 's', 't', ' ', ' ', ' ', ' ', ' '},
                0, 11},
        .constants = {loader_text(INTERFACE_NAME), loader_text(INTERFACE_NAME), loader_text(version),
                      {0, layout},  // present: the loader compares it with its own
                      &CALLING_CONVENTION_TESTS},
        .initialise_globals = initialise_globals,
        .slot = {nullptr, {0}, &LOCK_OPERATIONS},
        .construct = construct,
    };
}

}  // namespace trovex::lib
