# What keeps a plugin library small. Each measure says what it saved on the
# stripped interface-0.1 library (g++ 12, RelWithDebInfo, hardened).

include(CheckLinkerFlag)
# Relative relocations packed into a bitmap (DT_RELR) need the linker's support and
# a C library that reads them, glibc 2.36 or later.
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" TROVEX_LINKER_PACKS_RELATIVE_RELOCATIONS)

# [configure time] Applies the size measures to `target`, a plugin library.
function(trovex_reduce_plugin_size target)
  if(TROVEX_STATIC_RUNTIME)
    # A small terminate handler in place of the runtime's verbose one, which brings
    # the symbol demangler with it: 49 KB.
    target_link_libraries(${target} PRIVATE trovex_runtime)
  endif()
  if(TROVEX_LINKER_PACKS_RELATIVE_RELOCATIONS)
    # The layout graph's and the runtime's thousand pointers relocated from a few
    # hundred bytes instead of 24 bytes each, which also shortens the load: 20 KB.
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
