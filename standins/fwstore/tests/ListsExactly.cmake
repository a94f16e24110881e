# fwstore list prints, byte for byte, ListedRules.txt for a store of four
# rules that fwstore add wrote, as the same test finds on the other target:
# the two tools print one listing, each checked against the same bytes from
# its own build. Run with cmake -P; FWSTORE (the tool), EXPECTED (the
# listing), WORK (a scratch folder); for the Windows tool also WINE_LOADER
# and WINEPREFIX, and DRIVE, the drive Wine shows the scratch folder on ("Z:").
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(store ${WORK}/rules.db)
set(command ${FWSTORE})
if(DEFINED WINE_LOADER)
  include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/WineEnvironment.cmake)
  quorvex_set_wine_env(${WINEPREFIX})
  set(command ${WINE_LOADER} ${FWSTORE})
endif()
set(ENV{FWSTORE_PATH} "${DRIVE}${store}")
# Wine reads the command line in the locale's character set.
set(ENV{LC_ALL} C.UTF-8)

function(fwstore)
  execute_process(COMMAND ${command} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "fwstore ${ARGV} failed (${result}): ${out}${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

string(ASCII 1 control)
string(ASCII 127 delete)
fwstore(profiles 5)
fwstore(add "Name=tab\there" "Description=line\nbreak \\ slash ${control}${delete}" ApplicationName=@null Protocol=6
        LocalPorts=4000 Direction=2 Enabled=true "Grouping=Velmora 2000" Profiles=0x6 Action=0)
fwstore(add "Name=Fenêtre 中文 ✓" "ApplicationName=C:\\Suite\\Beacon.exe" "Grouping=Velmora 2000")
fwstore(add "Name=Écrit sous Windows ü" "ApplicationName=Z:\\Velmora Suite\\Quint2.exe" Protocol=17
        RemotePorts=53 "Description=@@null" Enabled=yes)
fwstore(add "Name=plain")

fwstore(list)
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  file(WRITE ${WORK}/listed.txt "${output}")
  message(FATAL_ERROR "the list differs from ${EXPECTED} (${WORK}/listed.txt):\n${output}")
endif()
fwstore(profiles)
if(NOT output STREQUAL "5\n")
  message(FATAL_ERROR "fwstore profiles printed \"${output}\", not 5")
endif()
message(STATUS "Listed exactly:\n${output}")
