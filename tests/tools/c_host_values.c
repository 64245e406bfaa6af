/*
 * Hands strings across a library boundary together with the vtable that releases them, so dropping
 * one runs the destructor its maker chose instead of a fixed free. Two atomic counters record host
 * strings made and released, so the two can be compared for leaks. load_entry_table opens a
 * library and yields the table whose functions take and return these records.
 */
#define _GNU_SOURCE
#include "c_host_values.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

atomic_int made, released;

static const char HOST_IDENTITY;

static struct type_id host_type_id(void) {
    struct type_id id = {&HOST_IDENTITY, {0}};
    return id;
}
static void host_destructor(struct rvec* vector) {
    free(vector->buffer);
    atomic_fetch_add(&released, 1);
}
static const struct vtable HOST_BYTES = {0xF, NULL, host_type_id, host_destructor, NULL, NULL};

/* Stored without a terminator: "abc" gives length 3 and capacity 4, so readers must go by length.
   The spare byte also keeps the allocation above zero for empty text. */
struct rvec new_string(const char* text, const struct vtable* vtable) {
    const size_t length = strlen(text);
    struct rvec string = {malloc(length + 1), length, length + 1, vtable};
    memcpy(string.buffer, text, length);
    return string;
}

struct rvec host_string(const char* text) {
    atomic_fetch_add(&made, 1);
    return new_string(text, &HOST_BYTES);
}

void drop(struct rvec* vector) { vector->vtable->destructor(vector); }

void sleep_ms(long milliseconds) {
    /* nanosleep rejects a nanosecond field of 1,000,000,000 or more, so the argument must stay
       from 0 to 999. */
    struct timespec pause = {0, milliseconds * 1000000L};
    nanosleep(&pause, NULL);
}

int fail(const char* why) {
    printf("c_host: %s\n", why);
    return 1;
}

struct construction {
    uint8_t tag;
    const void* table;
    uint8_t rest[24];
};

const void* load_entry_table(const char* path) {
    void* library = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    if (library == NULL) {
        fail(dlerror());
        return NULL;
    }
    unsigned char* header = dlsym(library, "_1as_0lib_1header_0root_bmodule_bloader");
    if (header == NULL) {
        fail("no header");
        return NULL;
    }
    const void* table;
    memcpy(&table, header + 120, sizeof table);
    if (table != NULL) return table;
    struct construction (*construct)(void);
    memcpy(&construct, header + 144, sizeof construct);
    const struct construction built = construct();
    if (built.tag != 0 || built.table == NULL) {
        fail("construction failed");
        return NULL;
    }
    memcpy(header + 120, &built.table, sizeof built.table); /* the loader keeps it in the header's slot */
    return built.table;
}

static struct rvec host_copy_of(const struct rvec* text) {
    char copy[256];
    /* The precision bounds the read of unterminated text; past 255 bytes the copy is cut. */
    snprintf(copy, sizeof copy, "%.*s", (int)text->length, (const char*)text->buffer);
    return host_string(copy);
}

struct match host_copy(const struct match* shown) {
    /* The plain copy brings the scalars and tags; each present string (tag 0) is then replaced, so
       that no buffer has two owners. */
    struct match copy = *shown;
    copy.title = host_copy_of(&shown->title);
    if (shown->description.tag == 0) copy.description.value = host_copy_of(&shown->description.value);
    if (shown->icon.tag == 0) copy.icon.value = host_copy_of(&shown->icon.value);
    return copy;
}
