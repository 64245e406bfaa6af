# Renders the manual page PAGE with MAN, all of groff's warnings on, and fails on
# any of them: man itself still ends with status 0 after a warning.
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} --warnings=w -l ${PAGE}
  OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "man failed on ${PAGE}: ${status}\n${warnings}")
endif()
if(NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE} renders with warnings:\n${warnings}")
endif()
# A program's page tells how it ends; a file's page has no exit status.
set(sections NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES EXAMPLES)
if(PAGE MATCHES "\\.1$")
  list(APPEND sections "EXIT STATUS")
endif()
foreach(section IN LISTS sections)
  string(FIND "${rendered}" "\n${section}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no section ${section}")
  endif()
endforeach()
