# Fails unless EXECUTABLE is stripped and at most MAX_BYTES long (1 MiB
# unless given): the program is one file that is copied beside the suite, and
# it should stay small.
# cmake -DOBJDUMP=<objdump> -DEXECUTABLE=<exe> [-DMAX_BYTES=<n>] -P CheckStandalone.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT MAX_BYTES)
  set(MAX_BYTES 1048576)
endif()
file(SIZE ${EXECUTABLE} size)
message(STATUS "${EXECUTABLE}: ${size} bytes (at most ${MAX_BYTES})")
if(size GREATER MAX_BYTES)
  message(FATAL_ERROR "${EXECUTABLE} is ${size} bytes, more than ${MAX_BYTES}")
endif()

execute_process(COMMAND ${OBJDUMP} -h ${EXECUTABLE}
                OUTPUT_VARIABLE sections ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -h ${EXECUTABLE} failed (${result}): ${errors}")
endif()
if(sections MATCHES "\\.debug_[a-z_]+")
  message(FATAL_ERROR "${EXECUTABLE} is not stripped: it has ${CMAKE_MATCH_0}")
endif()
