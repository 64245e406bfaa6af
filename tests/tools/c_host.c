/* A launcher written in C: it drives the interface-0.1 plugin in a process that
 * has no C++ runtime loaded, as the real launcher's is. Usage: c_host LIBRARY
 * CONFIG_DIRECTORY QUERY. Prints what it saw; exits 0 when the plugin behaved. */
#include <stdio.h>
#include <string.h>

#include "c_host_values.h"

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: c_host LIBRARY CONFIG_DIRECTORY QUERY");
    const struct module_0_1* plugin = load_entry_table(argv[1]);
    if (plugin == NULL) return 1;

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

    /* the launcher hands over its own copy */
    const struct handle_result selection = plugin->handle_selection(host_copy(&shown));
    printf("selection answered %s\n", selection.tag == 0 ? "Close" : "something else");

    drop(&shown.title);
    drop(&shown.description.value);
    for (int waited = 0; atomic_load(&released) < atomic_load(&made) && waited < 5000; ++waited) sleep_ms(1);
    printf("launcher values: %d made, %d released\n", atomic_load(&made), atomic_load(&released));
    return selection.tag == 0 && atomic_load(&released) == atomic_load(&made) ? 0 : 1;
}
