# What keeps a plugin library small. Each measure says what it saved on the
# stripped interface-0.1 library (g++ 12, RelWithDebInfo, hardened).

# Link-time optimisation of the plugin with g++: the project's code keeps its
# compiled form too, so that everything else links it without optimising again.
# Clang 14 cannot keep both forms in one object, and the sanitizer builds need none.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT TROVEX_SANITIZE AND NOT TROVEX_BUILD_FUZZ)
  set(TROVEX_LINK_TIME_OPTIMISATION ON)
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-flto=auto;-ffat-lto-objects>")
endif()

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
    # The thousand relative relocations (the layout graph, the vtables) kept as a
    # bitmap of a few hundred bytes instead of 24 bytes each; it also shortens the
    # load: 20 KB.
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  if(TROVEX_LINK_TIME_OPTIMISATION)
    # Code inlined and dropped across the modules; compiling the cold modules for
    # size saves as much but halves the configuration reader's speed: 20 KB.
    target_link_options(${target} PRIVATE "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-flto=auto>")
  endif()
endfunction()

