# GoogleTest for both targets: the system's library on POSIX, built from the
# system's googletest sources for Windows. One ctest entry per test program
# (starting Wine once per test case would cost minutes).
#
# On a Windows machine (Visual Studio, MSYS2) the googletest sources are
# found through QUORVEX_GOOGLETEST_SOURCE_DIR or an installed GTest package;
# with -DBUILD_TESTING=OFF the program builds without any of it.

include(${CMAKE_CURRENT_LIST_DIR}/WineEnvironment.cmake)

if(QUORVEX_PLATFORM STREQUAL "windows")
  set(QUORVEX_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
      "googletest source tree to build the Windows test programs with")
  if(NOT BUILD_TESTING)
    # Test programs are still declared (excluded from the build) so that the
    # folders' CMakeLists.txt need no branches of their own.
    set(QUORVEX_GTEST_LIBS)
    set(QUORVEX_GTEST_MAIN)
  elseif(EXISTS ${QUORVEX_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${QUORVEX_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL SYSTEM)
    set(QUORVEX_GTEST_LIBS gtest gmock)
    set(QUORVEX_GTEST_MAIN gtest_main)
  else()
    find_package(GTest CONFIG)
    if(NOT GTest_FOUND)
      message(FATAL_ERROR
        "No googletest for the Windows test programs: set QUORVEX_GOOGLETEST_SOURCE_DIR "
        "to a googletest source tree, install GTest, or configure with -DBUILD_TESTING=OFF.")
    endif()
    set(QUORVEX_GTEST_LIBS GTest::gtest GTest::gmock)
    set(QUORVEX_GTEST_MAIN GTest::gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
  set(QUORVEX_GTEST_LIBS GTest::gtest GTest::gmock)
  set(QUORVEX_GTEST_MAIN GTest::gtest_main)
endif()

# Under Wine every test shares one prefix. Creating it takes several seconds
# and must happen once, before the first test: tests started in parallel on a
# missing prefix would each try to build it. The fixture test below does it;
# every test that runs under Wine requires it (quorvex_add_test adds that;
# a script test that starts Wine itself calls quorvex_requires_wine).
set(QUORVEX_WINE_FIXTURE "")
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR AND BUILD_TESTING
   AND WINE_LOADER AND WINE_SERVER)
  set(QUORVEX_WINE_FIXTURE wine_prefix)
  add_test(NAME wine_prefix
           COMMAND ${CMAKE_COMMAND}
                   -DWINE_LOADER=${WINE_LOADER} -DWINE_SERVER=${WINE_SERVER}
                   -DWINEPREFIX=${QUORVEX_WINEPREFIX}
                   -P ${CMAKE_CURRENT_LIST_DIR}/WinePrefix.cmake)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 600)
endif()

# quorvex_requires_wine(test1 test2 ...): for tests declared in the calling
# directory that start Windows programs under Wine.
function(quorvex_requires_wine)
  if(QUORVEX_WINE_FIXTURE)
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED ${QUORVEX_WINE_FIXTURE})
  endif()
endfunction()

# quorvex_add_wine_prefix(<fixture> <folder> [SCRIPT file.cmake] [DEFINES -DX=Y ...]):
# a Wine prefix of its own for tests that must not share the common one (they
# change its registry, say). The fixture test makes it with WinePrefix.cmake,
# or with SCRIPT, which gets the same variables and may include
# WinePrefix.cmake before doing more. Tests name it by quorvex_add_test's
# WINE_PREFIX. Nothing when tests do not run under Wine.
function(quorvex_add_wine_prefix fixture folder)
  cmake_parse_arguments(ARG "" "SCRIPT" "DEFINES" ${ARGN})
  if(NOT QUORVEX_WINE_FIXTURE)
    return()
  endif()
  set(script ${CMAKE_SOURCE_DIR}/cmake/WinePrefix.cmake)
  if(ARG_SCRIPT)
    set(script ${ARG_SCRIPT})
  endif()
  add_test(NAME ${fixture}
           COMMAND ${CMAKE_COMMAND}
                   -DWINE_LOADER=${WINE_LOADER} -DWINE_SERVER=${WINE_SERVER} -DWINEPREFIX=${folder}
                   -DQUORVEX_WINE_PREFIX_SCRIPT=${CMAKE_SOURCE_DIR}/cmake/WinePrefix.cmake
                   ${ARG_DEFINES} -P ${script})
  set_tests_properties(${fixture} PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 600)
  set_property(GLOBAL PROPERTY QUORVEX_WINE_PREFIX_${fixture} ${folder})
endfunction()

# Under the sanitizers (the posix-asan preset): a failure ends the test with
# a stack, and leaks of system libraries that are not ours are not reported.
# The sanitizers split their options at blanks, colons and commas: a path
# that holds one is quoted (only then: the tests' runs as another user copy
# the file it names, and read the path as it stands).
set(QUORVEX_SANITIZER_ENV)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  set(suppressions ${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt)
  if(suppressions MATCHES "[ \t:,]")
    set(suppressions "'${suppressions}'")
  endif()
  list(APPEND QUORVEX_SANITIZER_ENV "LSAN_OPTIONS=suppressions=${suppressions}:print_suppressions=0")
endif()
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
  list(APPEND QUORVEX_SANITIZER_ENV "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# A path of the build machine as a Windows test program sees it. Wine maps
# the whole file system to drive Z:; without the drive letter a path that
# starts with / would be taken on the current drive, whatever that is.
# Usage: "${QUORVEX_TEST_DRIVE}${CMAKE_CURRENT_SOURCE_DIR}/file" or
#        "${QUORVEX_TEST_DRIVE}$<TARGET_FILE:target>".
if(QUORVEX_PLATFORM STREQUAL "windows" AND CMAKE_CROSSCOMPILING)
  set(QUORVEX_TEST_DRIVE "Z:")
else()
  set(QUORVEX_TEST_DRIVE "")
endif()

# quorvex_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [OWN_MAIN] [TIMEOUT s]
#                  [ENVIRONMENT K=V ...] [ARGS arg ...] [WINE_PREFIX fixture])
# WINE_PREFIX: under Wine, run in the prefix of quorvex_add_wine_prefix(fixture ...)
# instead of the common one.
function(quorvex_add_test name)
  cmake_parse_arguments(ARG "OWN_MAIN" "TIMEOUT;WINE_PREFIX" "SOURCES;LIBS;ENVIRONMENT;ARGS" ${ARGN})
  if(BUILD_TESTING)
    add_executable(${name} ${ARG_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${QUORVEX_GTEST_LIBS})
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${QUORVEX_GTEST_MAIN})
  endif()
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(ARG_WINE_PREFIX AND QUORVEX_WINE_FIXTURE)
    get_property(prefix GLOBAL PROPERTY QUORVEX_WINE_PREFIX_${ARG_WINE_PREFIX})
    quorvex_wine_env(wine_env ${prefix})
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env ${wine_env} ${WINE_LOADER} $<TARGET_FILE:${name}> ${ARG_ARGS})
  else()
    add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The test's own settings come last and win over the sanitizer defaults.
  set(environment ${QUORVEX_SANITIZER_ENV} ${ARG_ENVIRONMENT})
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
  if(ARG_WINE_PREFIX AND QUORVEX_WINE_FIXTURE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${ARG_WINE_PREFIX})
  else()
    quorvex_requires_wine(${name})
    # Under Wine a test's fake classes are ProgIDs written into the prefix's
    # machine-wide registry for the length of the test: two such programs at
    # once would each meet the other's classes, or the system's put back.
    if(QUORVEX_WINE_FIXTURE AND "ole_testing" IN_LIST ARG_LIBS)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_prefix_classes)
    endif()
  endif()
endfunction()
