# zunk_prebuilt_dep(NAME SOURCE PREFIX_VAR CONFIGURE args... [ENV var=value...]):
# builds a library that has its own configure script (x264, FFmpeg) from the
# unpacked source tree SOURCE while CMake configures, and installs it in a
# folder beside that tree, named by a digest of the arguments. The folder
# outlives the build tree (build/deps/ is kept, like the sources), so a fresh
# build tree, or a second one, builds the library only once; other arguments
# build it anew. PREFIX_VAR gets the installed folder.
function(zunk_prebuilt_dep name source prefix_var)
  cmake_parse_arguments(P "" "" "CONFIGURE;ENV" ${ARGN})
  string(SHA1 digest "${P_CONFIGURE};${P_ENV};${CMAKE_C_COMPILER}")
  string(SUBSTRING "${digest}" 0 12 digest)
  get_filename_component(cache "${source}" DIRECTORY)
  set(prefix "${cache}/windows-x64-${digest}")
  set(${prefix_var} "${prefix}" PARENT_SCOPE)
  if(EXISTS "${prefix}/built")
    return()
  endif()

  set(work "${cache}/windows-x64-build")
  set(log "${cache}/windows-x64-build.log")
  # A build of other arguments is of no more use.
  file(GLOB older LIST_DIRECTORIES true "${cache}/windows-x64-*")
  if(older)
    file(REMOVE_RECURSE ${older})
  endif()
  file(MAKE_DIRECTORY "${work}")
  # Out of the source tree where the library allows it; x264 does not.
  file(COPY "${source}/" DESTINATION "${work}")
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
    set(cores "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
  endif()
  message(STATUS "Building ${name} for Windows (once; log: ${log})")
  foreach(step IN ITEMS configure make install)
    if(step STREQUAL "configure")
      set(command ./configure --prefix=${prefix} ${P_CONFIGURE})
    elseif(step STREQUAL "make")
      set(command make -j${cores})
    else()
      set(command make install)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${P_ENV} ${command}
      WORKING_DIRECTORY "${work}" OUTPUT_FILE "${log}.${step}" ERROR_FILE "${log}.${step}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      file(READ "${log}.${step}" text)
      string(LENGTH "${text}" length)
      if(length GREATER 3000)
        math(EXPR start "${length} - 3000")
        string(SUBSTRING "${text}" ${start} -1 text)
      endif()
      message(FATAL_ERROR "${name}'s ${step} for Windows failed (log: ${log}.${step}):\n${text}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${work}")
  file(TOUCH "${prefix}/built")
endfunction()
