# Cross-compiling the Windows target with Debian's clang instead of GCC,
# against the same MinGW-w64 headers and libraries and GCC's C++ library
# (libstdc++ of the posix-threads MinGW-w64 GCC), linked by the same GNU ld.
# A second compiler catches code that only GCC accepts; ./test.sh builds
# Quorvex.exe and fwstore.dll so. Nothing of it is shipped.
#
# The include path is given whole (-nostdinc): left to itself, clang puts
# the build machine's /usr/include behind the MinGW-w64 headers, and a
# header missing there would be taken from Linux.
include("${CMAKE_CURRENT_LIST_DIR}/MingwTarget.cmake")
set(QUORVEX_CLANG_VERSION 14 CACHE STRING "the version of Debian's clang-N to compile with")
set(CMAKE_C_COMPILER clang-${QUORVEX_CLANG_VERSION})
set(CMAKE_CXX_COMPILER clang++-${QUORVEX_CLANG_VERSION})
set(CMAKE_C_COMPILER_TARGET ${TOOLCHAIN_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${TOOLCHAIN_PREFIX})

# GCC's own folder holds libstdc++ (headers and library), libgcc and
# libgcc_eh; clang's resource folder its built-in headers (stddef.h,
# intrinsics).
execute_process(COMMAND ${TOOLCHAIN_PREFIX}-gcc-posix -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${libgcc}")
  message(FATAL_ERROR "${TOOLCHAIN_PREFIX}-gcc-posix does not name its libgcc (Debian: g++-mingw-w64-x86-64-posix)")
endif()
get_filename_component(gcc_folder "${libgcc}" DIRECTORY)
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-resource-dir
                OUTPUT_VARIABLE clang_resources OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${CMAKE_C_COMPILER} is missing (Debian: clang-${QUORVEX_CLANG_VERSION})")
endif()

set(c_includes "-isystem ${clang_resources}/include -isystem /usr/${TOOLCHAIN_PREFIX}/include")
set(CMAKE_C_FLAGS_INIT "-nostdinc ${c_includes}")
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc -isystem ${gcc_folder}/include/c++ -isystem ${gcc_folder}/include/c++/${TOOLCHAIN_PREFIX} -isystem ${gcc_folder}/include/c++/backward ${c_includes}")
# -pthread puts winpthread into the runtime libraries' group, after GCC's
# exception library, which needs it (GCC's own driver does the same). The
# compile flags reach the link too, where -nostdinc means nothing.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-L${gcc_folder} -pthread -Wno-unused-command-line-argument")
endforeach()

# Tests are not run from this build; no Wine emulator.
