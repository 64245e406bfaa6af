# The protections a distribution package gets, for every binary we ship.
#
# The compile flags go to all of the project's code, not to each shipped target:
# most of a shipped binary is the static modules of src/, compiled once and
# linked into the plugin, the tools and the tests alike, and a target's own
# options never reach the objects of the libraries it links.
add_compile_options(
  # A canary check in every function with an array or an address-taken local.
  -fstack-protector-strong
  # Landing pads for indirect branches and shadow-stack compatibility, so that the
  # objects never keep a CET-enforcing process from using the protection.
  -fcf-protection)
# Checked variants of the C library's string and memory calls. The C library only
# honours it when optimising; the toolchain may predefine another level. Left out
# under the sanitizers, whose own checks of those calls it would bypass.
if(NOT TROVEX_SANITIZE)
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()

# Executables are position-independent, so that they are loaded at a random address.
include(CheckPIESupported)
check_pie_supported()

# [configure time] Gives `target`, a binary that we ship, the link-time
# protections, and enters it into the test that checks them in the built file.
function(trovex_harden target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_options(${target} PRIVATE
    # Relocated data read-only after loading, with every symbol bound at load, so
    # that no table of addresses stays writable while the code runs.
    -Wl,-z,relro,-z,now
    # Code in a segment of its own: read-only data and headers are not executable.
    -Wl,-z,separate-code
    -Wl,-z,noexecstack)
  set_property(GLOBAL APPEND PROPERTY TROVEX_HARDENED_TARGETS ${target})
endfunction()
