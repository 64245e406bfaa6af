/* A launcher written in C: it drives the plugin in a process that has no C++
 * runtime loaded, as the real launcher's is. Usage: c_host LIBRARY CONFIG_DIRECTORY QUERY
 * Prints what it saw; exits 0 when the plugin behaved. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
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
struct type_id {
    const void* identity;
    uint8_t bytes[16];
};
struct vtable {
    uint64_t bitmap;
    const void* layout;
    struct type_id (*type_id)(void);
    void (*destructor)(struct rvec*);
    void* grow_capacity_to;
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
struct poll_result {
    uint32_t tag;
    struct rvec matches;
};
struct handle_result {
    uint32_t tag;
    struct rvec payload;
};
struct module {
    uint64_t bitmap;
    const void* layout;
    void (*init)(struct rvec);
    struct plugin_info (*info)(void);
    uint64_t (*get_matches)(struct rvec);
    struct poll_result (*poll_matches)(uint64_t);
    struct handle_result (*handle_selection)(struct match);
};
struct construction {
    uint8_t tag;
    const struct module* module;
    uint8_t rest[24];
};

static atomic_int made, released;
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

static struct rvec host_string(const char* text) {
    const size_t length = strlen(text);
    struct rvec string = {malloc(length + 1), length, length + 1, &HOST_BYTES};
    memcpy(string.buffer, text, length);
    atomic_fetch_add(&made, 1);
    return string;
}

static void drop(struct rvec* vector) { vector->vtable->destructor(vector); }

static void sleep_ms(long milliseconds) {
    struct timespec pause = {0, milliseconds * 1000000L};
    nanosleep(&pause, NULL);
}

static int fail(const char* why) {
    printf("c_host: %s\n", why);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: c_host LIBRARY CONFIG_DIRECTORY QUERY");
    void* library = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (library == NULL) return fail(dlerror());
    unsigned char* header = dlsym(library, "_1as_0lib_1header_0root_bmodule_bloader");
    if (header == NULL) return fail("no header");
    struct construction (*construct)(void);
    memcpy(&construct, header + 144, sizeof construct);
    const struct construction built = construct();
    if (built.tag != 0 || built.module == NULL) return fail("construction failed");
    const struct module* plugin = built.module;
    memcpy(header + 120, &plugin, sizeof plugin); /* the loader keeps it in the header's slot */

    plugin->init(host_string(argv[2]));
    for (int waited = 0; atomic_load(&released) < 1 && waited < 5000; ++waited) sleep_ms(1);

    struct plugin_info info = plugin->info();
    printf("name %.*s, icon %.*s\n", (int)info.name.length, (const char*)info.name.buffer, (int)info.icon.length,
           (const char*)info.icon.buffer);
    drop(&info.name);
    drop(&info.icon);

    const uint64_t id = plugin->get_matches(host_string(argv[3]));
    struct poll_result reply;
    int polls = 0;
    do {
        sleep_ms(1);
        reply = plugin->poll_matches(id);
    } while (reply.tag == 1 && ++polls < 5000);
    if (reply.tag != 0) return fail("the request was not answered Ready");
    printf("%llu result(s)\n", (unsigned long long)reply.matches.length);
    if (reply.matches.length != 1) return fail("expected one result");
    struct match shown;
    memcpy(&shown, reply.matches.buffer, sizeof shown);
    reply.matches.length = 0;  /* moved out, as the launcher does */
    drop(&reply.matches);

    struct match selected = shown;  /* the launcher hands over its own copy */
    char title[256];
    snprintf(title, sizeof title, "%.*s", (int)shown.title.length, (const char*)shown.title.buffer);
    selected.title = host_string(title);
    char description[256];
    snprintf(description, sizeof description, "%.*s", (int)shown.description.value.length,
             (const char*)shown.description.value.buffer);
    selected.description.value = host_string(description);
    const struct handle_result selection = plugin->handle_selection(selected);
    printf("selection answered %s\n", selection.tag == 0 ? "Close" : "something else");

    drop(&shown.title);
    drop(&shown.description.value);
    for (int waited = 0; atomic_load(&released) < atomic_load(&made) && waited < 5000; ++waited) sleep_ms(1);
    printf("launcher values: %d made, %d released\n", atomic_load(&made), atomic_load(&released));
    return selection.tag == 0 && atomic_load(&released) == atomic_load(&made) ? 0 : 1;
}
