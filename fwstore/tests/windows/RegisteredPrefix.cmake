# Makes the Wine prefix of the store's tests: the common set-up
# (QUORVEX_WINE_PREFIX_SCRIPT, cmake/WinePrefix.cmake), then fwstore.dll
# registered in it by `fwstore register`, as a user would register it.
# Run with cmake -P; WINE_LOADER, WINE_SERVER, WINEPREFIX, FWSTORE_EXE.
include(${QUORVEX_WINE_PREFIX_SCRIPT})

execute_process(COMMAND ${WINE_LOADER} ${FWSTORE_EXE} register
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fwstore register failed (${result}): ${out}${err}")
endif()
execute_process(COMMAND ${WINE_SERVER} --wait)
message(STATUS "${out}")
