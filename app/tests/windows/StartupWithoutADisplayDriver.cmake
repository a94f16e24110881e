# Quorvex.exe when Wine can make it no window: it must say why, truly, and end
# with a failure status. Wine refuses every window of a process that could
# load no display driver, and sets no error code for it; a display that
# nobody serves brings that about here, as a desktop process that did not
# start in time does on a loaded machine. The program once reported the code
# left over from an earlier call instead: "Class does not exist".
# Run with cmake -P; WINE_LOADER, WINEPREFIX, QUORVEX_EXE.
foreach(number RANGE 977 999)
  if(NOT EXISTS /tmp/.X11-unix/X${number} AND NOT EXISTS /tmp/.X${number}-lock)
    set(display :${number})
    break()
  endif()
endforeach()
if(NOT display)
  message(FATAL_ERROR "every display from :977 on is served")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/WineEnvironment.cmake)
quorvex_wine_env(wine_env ${WINEPREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=${display} ${wine_env} ${WINE_LOADER} ${QUORVEX_EXE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
set(expected "Quorvex: CreateWindowExW failed, and the system gave no reason (no window can be made on this desktop now)\n")
if(NOT status EQUAL 1 OR NOT err STREQUAL expected)
  message(FATAL_ERROR "exit status ${status} (expected 1), stderr:\n${err}\nexpected:\n${expected}")
endif()
message(STATUS "exit status 1, stderr: ${err}")
