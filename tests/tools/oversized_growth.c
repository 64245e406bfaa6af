/* A launcher written in C that asks the plugin to grow the result vector it handed
 * over to more elements than memory can hold. The plugin must end the process
 * through its operation guard, not return a buffer smaller than its capacity says.
 * Usage: oversized_growth LIBRARY; exits 0 only if the plugin returned. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct vtable;
struct rvec {
    void* buffer;
    uint64_t length;
    uint64_t capacity;
    const struct vtable* vtable;
};
struct vtable {
    uint64_t bitmap;
    const void* layout;
    void* type_id;
    void (*destructor)(struct rvec*);
    void (*grow_capacity_to)(struct rvec*, uint64_t, uint32_t);
    void* shrink_to_fit;
};
struct poll_result {
    uint32_t tag;
    struct rvec matches;
};
struct module {
    uint64_t bitmap;
    const void* layout;
    void* init;
    void* info;
    uint64_t (*get_matches)(struct rvec);
    struct poll_result (*poll_matches)(uint64_t);
    void* handle_selection;
};
struct construction {
    uint8_t tag;
    const struct module* module;
    uint8_t rest[24];
};

enum { EXACT = 0, MATCH_SIZE = 136 };

static void host_destructor(struct rvec* vector) { free(vector->buffer); }
static const struct vtable HOST_BYTES = {0xF, NULL, NULL, host_destructor, NULL, NULL};

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    void* library = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (library == NULL) return 2;
    unsigned char* header = dlsym(library, "_1as_0lib_1header_0root_bmodule_bloader");
    if (header == NULL) return 2;
    struct construction (*construct)(void);
    memcpy(&construct, header + 144, sizeof construct);
    const struct module* plugin = construct().module;

    /* Without init the plugin answers every query with its own empty vector. */
    struct rvec query = {malloc(1), 1, 1, &HOST_BYTES};
    memcpy(query.buffer, "x", 1);
    const uint64_t id = plugin->get_matches(query);
    struct poll_result reply;
    do {
        const struct timespec pause = {0, 1000000L};
        nanosleep(&pause, NULL);
        reply = plugin->poll_matches(id);
    } while (reply.tag == 1);
    if (reply.tag != 0) return 2;

    /* Times the size of a result, this many wrap round to a few hundred bytes. */
    const uint64_t requested = UINT64_MAX / MATCH_SIZE + 2;
    reply.matches.vtable->grow_capacity_to(&reply.matches, requested, EXACT);
    printf("oversized_growth: the plugin returned capacity %llu\n", (unsigned long long)reply.matches.capacity);
    return 0;
}
