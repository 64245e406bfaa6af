# [cpack, before packing] Adds to the staged files what a Debian package carries
# besides them: the copyright file, the changelog in Debian's form, lintian's
# overrides, and the manual pages compressed.
set(root ${CPACK_TEMPORARY_DIRECTORY})
set(documentation ${root}/usr/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${documentation})

file(COPY_FILE ${CPACK_TROVEX_COPYRIGHT} ${documentation}/copyright)
set(overrides ${root}/usr/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_TROVEX_LINTIAN_OVERRIDES} ${overrides}/${CPACK_PACKAGE_NAME})

# [cpack] Returns in `output` the date `day` (YYYY-MM-DD) as a Debian changelog writes it.
function(changelog_date day output)
  execute_process(COMMAND date -R -u -d ${day} OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${output} ${date} PARENT_SCOPE)
endfunction()

# CHANGELOG.md's sections ("## VERSION (DATE)") and items ("- ...", continued
# indented) become the entries of a Debian changelog, newest first as there. A
# section without a version and date (the changes not yet released) is left out.
file(STRINGS ${CPACK_TROVEX_CHANGELOG} lines)
set(debian_changelog "")
set(trailer "")
set(in_release FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    string(APPEND debian_changelog "${trailer}${CPACK_PACKAGE_NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    changelog_date(${CMAKE_MATCH_2} date)
    set(trailer "\n -- ${CPACK_PACKAGE_CONTACT}  ${date}\n\n")
    set(in_release TRUE)
  elseif(line MATCHES "^## ")
    set(in_release FALSE)
  elseif(in_release AND line MATCHES "^- (.*)$")
    string(APPEND debian_changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(in_release AND line MATCHES "^  (.*)$")
    string(APPEND debian_changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(APPEND debian_changelog "${trailer}")
string(REGEX REPLACE "\n\n$" "\n" debian_changelog "${debian_changelog}")
file(WRITE ${documentation}/changelog "${debian_changelog}")

file(GLOB pages ${root}/usr/share/man/man1/*.1 ${root}/usr/share/man/man5/*.5)
foreach(file IN LISTS pages ITEMS ${documentation}/changelog)
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(CHMOD ${documentation}/copyright ${documentation}/changelog.gz ${overrides}/${CPACK_PACKAGE_NAME} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
