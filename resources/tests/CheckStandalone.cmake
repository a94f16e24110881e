# Fails unless EXECUTABLE is stripped and smaller than 1 MiB: the program is
# one file that is copied beside the suite, and it should stay small.
# cmake -DOBJDUMP=<objdump> -DEXECUTABLE=<exe> -P CheckStandalone.cmake
cmake_minimum_required(VERSION 3.25)

file(SIZE ${EXECUTABLE} size)
message(STATUS "${EXECUTABLE}: ${size} bytes")
if(size GREATER_EQUAL 1048576)
  message(FATAL_ERROR "${EXECUTABLE} is ${size} bytes, not under 1 MiB")
endif()

execute_process(COMMAND ${OBJDUMP} -h ${EXECUTABLE}
                OUTPUT_VARIABLE sections ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -h ${EXECUTABLE} failed (${result}): ${errors}")
endif()
if(sections MATCHES "\\.debug_[a-z_]+")
  message(FATAL_ERROR "${EXECUTABLE} is not stripped: it has ${CMAKE_MATCH_0}")
endif()
