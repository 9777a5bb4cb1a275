# zunk_debian_source(DEV-PACKAGE VAR): the cache variable VAR holds the
# unpacked Debian source package of the library DEV-PACKAGE installs, of the
# installed version, fetched by scripts/fetch-debian-source when empty. For
# builds that compile a library themselves because they have no package of it
# to link (the web).
function(zunk_debian_source dev var)
  set(doc "Unpacked source package of ${dev} (empty: fetched by scripts/fetch-debian-source)")
  set(${var} "" CACHE PATH "${doc}")
  if(${var})
    return()
  endif()
  execute_process(
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-debian-source" ${dev}
    OUTPUT_VARIABLE fetched OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE fetch_result)
  if(NOT fetch_result EQUAL 0)
    message(FATAL_ERROR "the source package of ${dev} could not be had (see above)")
  endif()
  set(${var} "${fetched}" CACHE PATH "${doc}" FORCE)
endfunction()
