/* A launcher written in C that drives the interface-25 plugin as anyrun-provider
 * does, in a process that has no C++ runtime loaded: init and info on the main
 * thread, get_matches on a new thread per query that nobody joins, and an exit
 * while some of those threads may still be running. Usage: c_host_25 LIBRARY
 * CONFIG_DIRECTORY QUERY. Prints what it saw; exits 0 when the plugin behaved. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "c_host_values.h"

struct module {
    uint64_t bitmap;
    const void* layout;
    void (*init)(struct rvec);
    struct plugin_info (*info)(void);
    struct rvec (*get_matches)(struct rvec);
    struct handle_result (*handle_selection)(struct match);
};

struct query {
    const struct module* plugin;
    struct rvec input;
    struct rvec answer;
    atomic_int answered;
};

enum { LATE_QUERIES = 8 };

/* The late queries' strings have a table of their own, so that whether they were
 * released by the exit does not blur the count of the others. */
static atomic_int late_released;
static const char LATE_IDENTITY;
static struct type_id late_type_id(void) {
    struct type_id id = {&LATE_IDENTITY, {0}};
    return id;
}
static void late_destructor(struct rvec* vector) {
    free(vector->buffer);
    atomic_fetch_add(&late_released, 1);
}
static const struct vtable LATE_BYTES = {0xF, NULL, late_type_id, late_destructor, NULL, NULL};

/* The provider's thread for one query: the superseded answer is released here. */
static void* answer_late_query(void* argument) {
    struct query* query = argument;
    struct rvec answer = query->plugin->get_matches(query->input);
    drop(&answer);
    atomic_store(&query->answered, 1);
    return NULL;
}

static void* answer_query(void* argument) {
    struct query* query = argument;
    query->answer = query->plugin->get_matches(query->input);
    atomic_store(&query->answered, 1);
    return NULL;
}

/* A thread with Rust's default stack, never joined, as the provider starts them. */
static int start_thread(void* (*body)(void*), struct query* query) {
    pthread_attr_t attributes;
    pthread_t thread;
    if (pthread_attr_init(&attributes) != 0) return 0;
    const int started = pthread_attr_setstacksize(&attributes, 2 * 1024 * 1024) == 0 &&
                        pthread_create(&thread, &attributes, body, query) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_detach(thread);
    return started;
}

static int start_late_query(const struct module* plugin, struct query* query, const char* text) {
    query->plugin = plugin;
    query->input = new_string(text, &LATE_BYTES);
    return start_thread(answer_late_query, query);
}

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: c_host_25 LIBRARY CONFIG_DIRECTORY QUERY");
    const struct module* plugin = load_entry_table(argv[1]);
    if (plugin == NULL) return 1;

    plugin->init(host_string(argv[2])); /* the first query follows at once */
    struct plugin_info info = plugin->info();
    printf("name %.*s, icon %.*s\n", (int)info.name.length, (const char*)info.name.buffer, (int)info.icon.length,
           (const char*)info.icon.buffer);
    drop(&info.name);
    drop(&info.icon);

    static struct query current;
    current.plugin = plugin;
    current.input = host_string(argv[3]);
    if (!start_thread(answer_query, &current)) return fail("cannot start a thread");
    for (int waited = 0; !atomic_load(&current.answered) && waited < 5000; ++waited) sleep_ms(1);
    if (!atomic_load(&current.answered)) return fail("get_matches did not answer");
    printf("%llu result(s)\n", (unsigned long long)current.answer.length);
    if (current.answer.length != 1) return fail("expected one result");
    const struct match selected = host_copy((const struct match*)current.answer.buffer);
    drop(&current.answer); /* whole, with its length: the plugin releases its matches */

    /* Half of the late queries run during the selection, half are typed just before the exit. */
    static struct query late[LATE_QUERIES];
    for (int k = 0; k < LATE_QUERIES / 2; ++k)
        if (!start_late_query(plugin, &late[k], argv[3])) return fail("cannot start a thread");
    const struct handle_result selection = plugin->handle_selection(selected);
    printf("selection answered %s\n", selection.tag == 0 ? "Close" : "something else");

    for (int waited = 0; atomic_load(&released) < atomic_load(&made) && waited < 5000; ++waited) sleep_ms(1);
    printf("launcher values: %d made, %d released\n", atomic_load(&made), atomic_load(&released));
    for (int k = LATE_QUERIES / 2; k < LATE_QUERIES; ++k)
        if (!start_late_query(plugin, &late[k], argv[3])) return fail("cannot start a thread");
    int running = 0;
    for (int k = 0; k < LATE_QUERIES; ++k) running += !atomic_load(&late[k].answered);
    printf("exiting with %d of %d late queries unanswered\n", running, LATE_QUERIES);
    return selection.tag == 0 && atomic_load(&released) == atomic_load(&made) ? 0 : 1;
}
