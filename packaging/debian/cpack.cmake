# `cpack -G DEB` in a build directory makes the Debian package trovex_<version>_<arch>.deb
# from what `cmake --install` puts in place, stripped, below /usr.
set(TROVEX_PACKAGE_MAINTAINER "trovex developers <trovex@users.noreply.github.com>" CACHE STRING
  "Who the Debian package names as its maintainer")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TROVEX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories as dpkg expects them, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what dpkg-shlibdeps finds the binaries need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS shared-mime-info)
# CPack indents each line; "." alone is an empty line of the description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "file and address opener plugin for the anyrun launcher
trovex lets the anyrun launcher open what is typed after a prefix (:open by
default): a path, with variables and a leading ~ expanded, or an address.
Selecting the result runs the included opener, trovex, which starts the
application that the desktop's associations choose.
.
The package holds both plugin libraries, libtrovex.so for anyrun 25.8 and
later and libtrovex-0.1.so for earlier anyrun, in /usr/lib/anyrun, and
trovex-check-config, which tells whether the plugin will use its
configuration file.")

# The Debian documentation (copyright, changelog), lintian's overrides and the
# compressed manual pages are added to the staged files just before they are packed.
set(CPACK_TROVEX_COPYRIGHT ${CMAKE_CURRENT_LIST_DIR}/copyright)
set(CPACK_TROVEX_LINTIAN_OVERRIDES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides)
set(CPACK_TROVEX_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage_documentation.cmake)

include(CPack)
