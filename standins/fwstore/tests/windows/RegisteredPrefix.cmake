# Makes the Wine prefix of the store's tests: the common set-up
# (QUORVEX_WINE_PREFIX_SCRIPT, cmake/WinePrefix.cmake), then fwstore.dll
# registered in it by `fwstore register`, as a user would register it.
# Run with cmake -P; WINE_LOADER, WINE_SERVER, WINEPREFIX, FWSTORE_EXE.
#
# The common set-up leaves the prefix settled: wineboot has run wine.inf if
# the prefix was new or older than Wine's files, and every process of that
# session has ended. A later update would register Wine's own firewall
# classes under the same ProgIDs again, so the registration is looked at
# afterwards in a session of its own, which is where such an update would
# have happened.
include(${QUORVEX_WINE_PREFIX_SCRIPT})

execute_process(COMMAND ${WINE_LOADER} ${FWSTORE_EXE} register
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fwstore register failed (${result}): ${out}${err}")
endif()
execute_process(COMMAND ${WINE_SERVER} --wait)
message(STATUS "${out}")

# The default value of a registry key, as `reg query` prints it.
function(read_default_value key result)
  execute_process(COMMAND ${WINE_LOADER} reg query ${key} /ve
                  RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_QUIET)
  set(value "")
  if(status EQUAL 0 AND listing MATCHES "REG_SZ[ \t]+([^\r\n]*)")
    set(value "${CMAKE_MATCH_1}")
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

foreach(prog_id HNetCfg.FwPolicy2 HNetCfg.FWRule)
  read_default_value("HKLM\\Software\\Classes\\${prog_id}\\CLSID" class_id)
  set(server "")
  if(class_id)
    read_default_value("HKLM\\Software\\Classes\\CLSID\\${class_id}\\InprocServer32" server)
  endif()
  if(NOT server MATCHES "[\\/]fwstore\\.dll$")
    message(FATAL_ERROR "after `fwstore register`, ${prog_id} names class \"${class_id}\" served by "
                        "\"${server}\", not fwstore.dll, in ${WINEPREFIX}")
  endif()
endforeach()
execute_process(COMMAND ${WINE_SERVER} --wait)
message(STATUS "HNetCfg.FwPolicy2 and HNetCfg.FWRule name fwstore.dll's classes in ${WINEPREFIX}")
