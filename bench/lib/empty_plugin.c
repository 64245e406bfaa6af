/* The baseline: a library with no C++ runtime and nothing to set up. */
int trovex_bench_empty(void) { return 0; }
