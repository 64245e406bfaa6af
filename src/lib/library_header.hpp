// The exported header through which the launcher's library loader finds the
// plugin, and the loader metadata it holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/records.hpp"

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
    const PluginEntryTable* table;  // null until the loader has stored the built table
    RawLock lock;
    const LockOperations* lock_operations;
};

// The constructor's result: tag 0 with the table, or tag 1 with the error form.
struct ConstructionResult {
    std::uint8_t tag;
    union {
        const PluginEntryTable* table;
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

// [loader] Builds a new entry table on the heap.
ConstructionResult construct_entry_table();

}  // namespace trovex::lib
