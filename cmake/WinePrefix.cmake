# Creates (or brings up to date) the Wine prefix of a build tree and waits
# until Wine has finished with it, so the tests that follow start on a
# settled prefix. Run with cmake -P; WINE_LOADER, WINE_SERVER, WINEPREFIX.
foreach(var WINE_LOADER WINE_SERVER WINEPREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(ENV{WINEPREFIX} ${WINEPREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")

execute_process(COMMAND ${WINE_LOADER} wineboot --init RESULT_VARIABLE boot_result)
if(NOT boot_result EQUAL 0)
  message(FATAL_ERROR "wineboot --init failed (${boot_result}) for ${WINEPREFIX}")
endif()
execute_process(COMMAND ${WINE_SERVER} --wait RESULT_VARIABLE wait_result)
if(NOT wait_result EQUAL 0)
  message(FATAL_ERROR "wineserver --wait failed (${wait_result}) for ${WINEPREFIX}")
endif()
if(NOT EXISTS ${WINEPREFIX}/system.reg)
  message(FATAL_ERROR "wineboot left no registry in ${WINEPREFIX}")
endif()
message(STATUS "Wine prefix ready: ${WINEPREFIX}")
