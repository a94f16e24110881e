# Creates (or brings up to date) the Wine prefix of a build tree and waits
# until Wine has finished with it, so the tests that follow start on a
# settled prefix. Run with cmake -P; WINE_LOADER, WINE_SERVER, WINEPREFIX.
foreach(var WINE_LOADER WINE_SERVER WINEPREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/WineEnvironment.cmake)
quorvex_set_wine_env(${WINEPREFIX})

execute_process(COMMAND ${WINE_LOADER} wineboot --init RESULT_VARIABLE boot_result)
if(NOT boot_result EQUAL 0)
  message(FATAL_ERROR "wineboot --init failed (${boot_result}) for ${WINEPREFIX}")
endif()
# Windows as a Windows user sees them: without a window manager on the X
# display, Wine leaves a top-level window's frame and caption to one, and the
# window tests' pictures would show a black band where the title bar belongs
# and message boxes without a frame or title. In a virtual desktop Wine draws
# frames, captions and box titles itself. Every process of the prefix opens
# its windows there, the program under test as well as the tests.
foreach(setting "HKCU\\Software\\Wine\\Explorer;Desktop;Default"
                "HKCU\\Software\\Wine\\Explorer\\Desktops;Default;1024x768")
  list(GET setting 0 key)
  list(GET setting 1 name)
  list(GET setting 2 value)
  execute_process(COMMAND ${WINE_LOADER} reg add ${key} /v ${name} /d ${value} /f
                  RESULT_VARIABLE reg_result OUTPUT_QUIET)
  if(NOT reg_result EQUAL 0)
    message(FATAL_ERROR "wine reg add ${key} /v ${name} failed (${reg_result}) for ${WINEPREFIX}")
  endif()
endforeach()
execute_process(COMMAND ${WINE_SERVER} --wait RESULT_VARIABLE wait_result)
if(NOT wait_result EQUAL 0)
  message(FATAL_ERROR "wineserver --wait failed (${wait_result}) for ${WINEPREFIX}")
endif()
if(NOT EXISTS ${WINEPREFIX}/system.reg)
  message(FATAL_ERROR "wineboot left no registry in ${WINEPREFIX}")
endif()
message(STATUS "Wine prefix ready: ${WINEPREFIX}")
