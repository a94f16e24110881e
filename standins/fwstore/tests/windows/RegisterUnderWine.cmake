# fwstore.exe's register and unregister say what they did, in the prefix
# where fwstore.dll is registered; the registration is put back at the end.
# Run with cmake -P; WINE_LOADER, WINE_SERVER, WINEPREFIX, FWSTORE_EXE.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/WineEnvironment.cmake)
quorvex_set_wine_env(${WINEPREFIX})
set(ENV{LC_ALL} C.UTF-8)

set(failures "")
function(fwstore label expected)
  execute_process(COMMAND ${WINE_LOADER} ${FWSTORE_EXE} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT out MATCHES "${expected}")
    set(failures "${failures}${label}: exit status ${result}, printed \"${out}${err}\", not \"${expected}\"\n"
        PARENT_SCOPE)
  endif()
endfunction()

fwstore("unregister" "^Unregistered [^\n]*fwstore\\.dll: HNetCfg\\.FwPolicy2 and HNetCfg\\.FWRule lead to the classes they named before it was registered\\.\n$"
        unregister)
fwstore("unregister again" "^fwstore\\.dll was not registered for HNetCfg\\.FwPolicy2 and HNetCfg\\.FWRule; nothing changed\\.\n$"
        unregister)
fwstore("register" "^Registered [^\n]*fwstore\\.dll for HNetCfg\\.FwPolicy2 and HNetCfg\\.FWRule, " register)
execute_process(COMMAND ${WINE_SERVER} --wait)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "register and unregister said what they did")
