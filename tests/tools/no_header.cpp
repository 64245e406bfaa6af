// A library without the loader's header.
extern "C" int not_a_plugin() { return 0; }
