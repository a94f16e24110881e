# Cross-compiling the Windows target with MinGW-w64 (posix threads flavour);
# tests run under Wine through CMAKE_CROSSCOMPILING_EMULATOR.
include("${CMAKE_CURRENT_LIST_DIR}/MingwTarget.cmake")
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)

# Linking the compiler's runtime statically is set in the top-level
# CMakeLists.txt for every MinGW build, cross or native.

# Debian keeps the 64-bit loader out of PATH; /usr/bin/wine would pick the
# loader by itself, but asking for wine64 avoids a WoW64 detour.
find_program(WINE_LOADER NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT WINE_LOADER)
  find_program(WINE_LOADER NAMES wine64 wine)
endif()
find_program(WINE_SERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT WINE_SERVER)
  find_program(WINE_SERVER NAMES wineserver)
endif()

if(WINE_LOADER)
  # A prefix of our own under the build tree, so that builds never share
  # state with each other or with the user's ~/.wine; Wine's other settings
  # come from WineEnvironment.cmake. CMAKE_BINARY_DIR is the top-level build tree when this file is read for
  # the project itself (inside try_compile it is a scratch tree, where the
  # emulator is never used).
  set(QUORVEX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  include(${CMAKE_CURRENT_LIST_DIR}/WineEnvironment.cmake)
  quorvex_wine_env(QUORVEX_WINE_ENV ${QUORVEX_WINEPREFIX})
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env ${QUORVEX_WINE_ENV} ${WINE_LOADER})
endif()
