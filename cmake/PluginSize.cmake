# What keeps a plugin library small. Each measure says what it saves on the
# stripped interface-0.1 library (g++, RelWithDebInfo, hardened).

# [configure time] Applies the size measures to `target`, a plugin library.
function(trovex_reduce_plugin_size target)
  if(TROVEX_STATIC_RUNTIME)
    # A small terminate handler in place of the runtime's verbose one, which brings
    # the symbol demangler with it: 49 KB.
    target_link_libraries(${target} PRIVATE trovex_runtime)
  endif()
endfunction()
