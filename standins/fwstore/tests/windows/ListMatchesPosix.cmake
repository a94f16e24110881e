# fwstore list under Wine prints byte for byte what the POSIX fwstore prints
# for the same store, which both of them have written to. Run with cmake -P;
# WINE_LOADER, WINEPREFIX, FWSTORE_EXE (the Windows tool), POSIX_FWSTORE (the
# POSIX tool, from a posix build of the same tree), WORK (a scratch folder).
if(NOT EXISTS ${POSIX_FWSTORE})
  message("SKIPPED: no POSIX fwstore at ${POSIX_FWSTORE}; build the posix preset first (test.sh does)")
  return()
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(store ${WORK}/rules.db)
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/WineEnvironment.cmake)
quorvex_set_wine_env(${WINEPREFIX})
# Wine reads the command line in the locale's character set.
set(ENV{LC_ALL} C.UTF-8)

function(run_tool label)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${label} failed (${result}): ${out}${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

function(posix)
  set(ENV{FWSTORE_PATH} ${store})
  run_tool("fwstore ${ARGV}" ${POSIX_FWSTORE} ${ARGN})
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(windows)
  set(ENV{FWSTORE_PATH} "Z:${store}")
  run_tool("fwstore.exe ${ARGV}" ${WINE_LOADER} ${FWSTORE_EXE} ${ARGN})
  set(output "${output}" PARENT_SCOPE)
endfunction()

string(ASCII 1 control)
posix(profiles 5)
posix(add "Name=tab\there" "Description=line\nbreak \\ slash ${control}" ApplicationName=@null Protocol=6
      LocalPorts=4000 Direction=2 Enabled=true "Grouping=Velmora 2000" Profiles=0x6 Action=0)
posix(add "Name=Fenêtre 中文 ✓" "ApplicationName=C:\\Suite\\Beacon.exe" "Grouping=Velmora 2000")
windows(add "Name=Écrit sous Windows ü" "ApplicationName=Z:\\Velmora Suite\\Quint2.exe" Protocol=17
        RemotePorts=53 "Description=@@null" Enabled=yes)
windows(add "Name=plain")

posix(list)
set(posix_list "${output}")
windows(list)
set(windows_list "${output}")

string(REGEX MATCHALL "\n" lines "${posix_list}")
list(LENGTH lines line_count)
if(NOT line_count EQUAL 5)
  message(FATAL_ERROR "the POSIX list has ${line_count} lines, not a header and four rules:\n${posix_list}")
endif()
if(NOT windows_list STREQUAL posix_list)
  file(WRITE ${WORK}/posix.txt "${posix_list}")
  file(WRITE ${WORK}/windows.txt "${windows_list}")
  message(FATAL_ERROR "the lists differ (${WORK}/posix.txt, ${WORK}/windows.txt):\n"
                      "POSIX:\n${posix_list}\nWindows:\n${windows_list}")
endif()
windows(profiles)
if(NOT output STREQUAL "5\n")
  message(FATAL_ERROR "fwstore.exe profiles printed \"${output}\", not 5")
endif()
message(STATUS "Both list the same four rules:\n${posix_list}")
