// A plugin library is made of the modules linked in; its one exported symbol is
// the loader's header in its interface's library_header.cpp.
