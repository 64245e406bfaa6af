# Installs the build, stripped, into a new prefix and checks that the plugin
# libraries land in the plugin directory and the programs in bin. Run with
# -DBUILD_DIR, -DPREFIX, -DPLUGIN_DIR and -DBUILT_LIBRARY (the built libtrovex.so);
# -DOPENER_UTILITY_FILES lists the opener utility's files when it is built.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --strip RESULT_VARIABLE status
  OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file IN ITEMS ${PLUGIN_DIR}/libtrovex.so ${PLUGIN_DIR}/libtrovex-0.1.so bin/trovex-check-config
    share/man/man1/trovex-check-config.1 share/man/man5/trovex.obn.5 ${OPENER_UTILITY_FILES})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(SIZE ${BUILT_LIBRARY} built_size)
file(SIZE ${PREFIX}/${PLUGIN_DIR}/libtrovex.so installed_size)
if(NOT installed_size LESS built_size)
  message(FATAL_ERROR "libtrovex.so installed unstripped: ${installed_size} bytes, built ${built_size}")
endif()
file(REMOVE_RECURSE ${PREFIX})
