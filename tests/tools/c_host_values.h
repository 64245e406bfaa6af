/* What both launchers written in C share: the records of the boundary, the
 * launcher's own strings (counted as they are made and released), and the
 * loading of the library's entry table. */
#ifndef C_HOST_VALUES_H
#define C_HOST_VALUES_H

#include <stdatomic.h>
#include <stdint.h>

struct vtable;
struct rvec {
    void* buffer;
    uint64_t length;
    uint64_t capacity;
    const struct vtable* vtable;
};
struct type_id {
    const void* identity;
    uint8_t bytes[16];
};
struct vtable {
    uint64_t bitmap;
    const void* layout;
    struct type_id (*type_id)(void);
    void (*destructor)(struct rvec*);
    void (*grow_capacity_to)(struct rvec*, uint64_t capacity, uint32_t exactness);
    void* shrink_to_fit;
};
struct option_string {
    uint8_t tag;
    struct rvec value;
};
struct option_u64 {
    uint8_t tag;
    uint64_t value;
};
struct match {
    struct rvec title;
    struct option_string description;
    uint8_t use_pango;
    struct option_string icon;
    struct option_u64 id;
};
struct plugin_info {
    struct rvec name;
    struct rvec icon;
};
struct handle_result {
    uint32_t tag;
    struct rvec payload;
};

/* Interface 0.1: the answer to a poll, and the entry table of five operations. */
struct poll_result {
    uint32_t tag;
    struct rvec matches;
};
struct module_0_1 {
    uint64_t bitmap;
    const void* layout;
    void (*init)(struct rvec);
    struct plugin_info (*info)(void);
    uint64_t (*get_matches)(struct rvec);
    struct poll_result (*poll_matches)(uint64_t);
    struct handle_result (*handle_selection)(struct match);
};

/* Launcher strings made and released so far. */
extern atomic_int made, released;

/* A new string released through `vtable`, which frees its buffer. */
struct rvec new_string(const char* text, const struct vtable* vtable);

/* A new launcher string with the launcher's own vtable, counted in `made` and `released`. */
struct rvec host_string(const char* text);

/* Releases a string or vector through its own vtable. */
void drop(struct rvec* vector);

void sleep_ms(long milliseconds);

/* Prints why and gives the exit status 1. */
int fail(const char* why);

/* Opens the library as the loader does and gives its entry table: the one in the
 * header's slot, else the one its constructor makes (kept in the slot). */
const void* load_entry_table(const char* path);

/* A launcher copy of `shown`, as handed to handle_selection. */
struct match host_copy(const struct match* shown);

#endif
