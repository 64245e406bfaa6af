/* A launcher written in C that asks the plugin to grow the result vector it handed
 * over to more elements than memory can hold. The plugin must end the process
 * through its operation guard, not return a buffer smaller than its capacity says.
 * Usage: oversized_growth LIBRARY; exits 0 only if the plugin returned. */
#include <stdint.h>
#include <stdio.h>

#include "c_host_values.h"

enum { EXACT = 0 };

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const struct module_0_1* plugin = load_entry_table(argv[1]);
    if (plugin == NULL) return 2;

    /* Without init the plugin answers every query with its own empty vector. */
    const uint64_t id = plugin->get_matches(host_string("x"));
    struct poll_result reply;
    do {
        sleep_ms(1);
        reply = plugin->poll_matches(id);
    } while (reply.tag == 1);
    if (reply.tag != 0) return 2;

    /* Times the size of a result, this many wrap round to a few hundred bytes. */
    const uint64_t requested = UINT64_MAX / sizeof(struct match) + 2;
    reply.matches.vtable->grow_capacity_to(&reply.matches, requested, EXACT);
    printf("oversized_growth: the plugin returned capacity %llu\n", (unsigned long long)reply.matches.capacity);
    return 0;
}
