# Some MinGW-w64 distributions (MSYS2, for one) link a default manifest,
# default-manifest.o, into every program: GCC's endfile spec names it
# (%:if-exists(default-manifest.o%s)) and takes the first one its startfile
# folders hold. Quorvex.exe carries its own, and a second manifest resource
# must not sit beside it. A specs file read after GCC's own gives the endfile
# spec again without that object. Where the toolchain has no default
# manifest (Debian) the object was never linked, and nothing changes.
#
# The specs file is handed over as a whole option (-specs=FILE), which GCC
# reads as one path. (An empty default-manifest.o in a -B folder of ours
# would also stand in for the distribution's, but GCC splits the path it
# puts in the spec's place at blanks, and the link fails in a folder such as
# C:\Users\First Last\.)
#
# GCC alone: clang's MinGW driver links no default manifest.
if(NOT CMAKE_C_COMPILER_ID STREQUAL "GNU")
  return()
endif()

execute_process(
  COMMAND ${CMAKE_C_COMPILER} -dumpspecs
  OUTPUT_VARIABLE gcc_specs RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${CMAKE_C_COMPILER} -dumpspecs failed: ${errors}")
endif()
# The spec is the line after its *endfile: heading.
if(NOT gcc_specs MATCHES "\\*endfile:\n([^\n]*)")
  return()
endif()
set(gcc_endfile "${CMAKE_MATCH_1}")
string(REGEX REPLACE "%:if-exists\\(default-manifest\\.o%s\\)" "" endfile "${gcc_endfile}")
if(endfile STREQUAL gcc_endfile)
  return()
endif()

set(QUORVEX_NO_DEFAULT_MANIFEST_SPECS ${CMAKE_BINARY_DIR}/no-default-manifest.specs)
file(WRITE ${QUORVEX_NO_DEFAULT_MANIFEST_SPECS} "*endfile:\n${endfile}\n")
add_link_options("-specs=${QUORVEX_NO_DEFAULT_MANIFEST_SPECS}")
