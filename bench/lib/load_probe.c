/* Measures how long loading a plugin library takes in a process that, like the
 * launcher, has no C++ runtime loaded: dlopen, the header lookup and, when the
 * library has a header, building its entry table. Prints nanoseconds. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static const char HEADER_SYMBOL[] = "_1as_0lib_1header_0root_bmodule_bloader";

struct result { uint8_t tag; uint8_t payload[39]; };
typedef struct result (*constructor_fn)(void);

static int64_t now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: load_probe LIBRARY\n");
        return 2;
    }
    const int64_t start = now_ns();
    void* handle = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (handle == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    unsigned char* header = dlsym(handle, HEADER_SYMBOL);
    if (header != NULL) {
        constructor_fn construct;
        memcpy(&construct, header + 144, sizeof construct);
        struct result built = construct();
        if (built.tag != 0) return 1;
    }
    const int64_t end = now_ns();
    printf("%lld\n", (long long)(end - start));
    return 0;
}
