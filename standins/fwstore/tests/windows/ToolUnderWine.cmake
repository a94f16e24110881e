# fwstore.exe under Wine as a user at a Windows console meets it: a name as
# list prints it, Windows paths among them, goes back to remove; a mistake is
# one line; every failure of the store names the file, and a store refused
# for its read-only attribute says so. Run with cmake -P; WINE_LOADER,
# WINEPREFIX, FWSTORE_EXE, WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(store ${WORK}/rules.db)
string(REPLACE "/" "\\" windows_store "Z:${store}")
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/WineEnvironment.cmake)
quorvex_set_wine_env(${WINEPREFIX})
# Wine reads the command line in the locale's character set.
set(ENV{LC_ALL} C.UTF-8)
set(ENV{FWSTORE_PATH} "${windows_store}")

set(failures "")
function(fail text)
  set(failures "${failures}${text}\n" PARENT_SCOPE)
endfunction()

# fwstore(<expected exit status> args...): sets out and err.
function(fwstore status)
  execute_process(COMMAND ${WINE_LOADER} ${FWSTORE_EXE} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result STREQUAL status)
    set(failures "${failures}fwstore.exe ${ARGN}: exit status ${result}, not ${status}: ${out}${err}\n" PARENT_SCOPE)
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_equal label actual expected)
  if(NOT actual STREQUAL expected)
    set(failures "${failures}${label}:\n  got      \"${actual}\"\n  expected \"${expected}\"\n" PARENT_SCOPE)
  endif()
endfunction()

set(header "Name\tDescription\tApplicationName\tProtocol\tLocalPorts\tDirection\tEnabled\tGrouping\tProfiles\tAction\n")
set(usage_hint " (fwstore --help says how to use it)\n")

# A store that is not there: which file was looked for.
fwstore(0 list)
expect_equal("list of a missing store" "${out}" "${header}")
expect_equal("list of a missing store, stderr" "${err}"
             "fwstore: there is no firewall rule store \"${windows_store}\" (named by FWSTORE_PATH), so it holds no rules.\n")

# Rules as Quorvex names them, and names that are paths. A backslash is
# doubled only where it would read as an escape (\t of \temp).
fwstore(0 add "Name=C Suite Beacon" "ApplicationName=C:\\Suite\\Beacon.exe" "Grouping=Velmora 2000")
fwstore(0 add "Name=C:\\Suite\\x")
fwstore(0 add "Name=C:\\temp\\x")
fwstore(0 add "Name=\\\\server\\share")
fwstore(0 list)
set(defaults "\t256\t*\t1\tfalse\t\t2147483647\t1\n")
expect_equal("list of paths" "${out}"
             "${header}C Suite Beacon\t\tC:\\Suite\\Beacon.exe\t256\t*\t1\tfalse\tVelmora 2000\t2147483647\t1\n\
C:\\Suite\\x\t\t${defaults}C:\\\\temp\\x\t\t${defaults}\\\\\\server\\share\t\t${defaults}")
foreach(printed "C:\\Suite\\x" "C:\\\\temp\\x" "\\\\\\server\\share" "C Suite Beacon")
  fwstore(0 remove "${printed}")
endforeach()
fwstore(0 list)
expect_equal("list after removing every rule by its printed name" "${out}${err}" "${header}")

fwstore(1 remove "C:\\Suite\\gone")
expect_equal("remove of a name no rule has" "${err}"
             "fwstore: no rule in the firewall rule store \"${windows_store}\" is named \"C:\\Suite\\gone\"; nothing was removed.\n")

fwstore(2 add Name=r Foo=1)
expect_equal("an unknown property" "${err}"
             "fwstore: a rule has no property \"Foo\"; add takes Name Description ApplicationName ServiceName Grouping \
LocalPorts RemotePorts LocalAddresses RemoteAddresses IcmpTypesAndCodes InterfaceTypes Protocol Direction Action Profiles \
Enabled EdgeTraversal${usage_hint}")

fwstore(0 --help)
foreach(said "Direction      1 in (inbound), 2 out (outbound)" "Action         0 block, 1 allow"
             "unless Enabled=true is given" "fwstore register [--force]" "unregister takes")
  string(FIND "${out}" "${said}" at)
  if(at EQUAL -1)
    fail("--help does not say \"${said}\"")
  endif()
endforeach()

# The read-only attribute refuses every change, and is named as the cause.
fwstore(0 add Name=kept)
execute_process(COMMAND ${WINE_LOADER} attrib +r "${windows_store}" RESULT_VARIABLE result)
fwstore(1 add Name=refused)
expect_equal("add to a read-only store" "${err}"
             "fwstore: The firewall rule store \"${windows_store}\" cannot be changed: Access is denied. The file has \
the read-only attribute, which refuses every change; attrib -r clears it.\n")
fwstore(1 remove kept)
expect_equal("remove from a read-only store" "${err}"
             "fwstore: The firewall rule store \"${windows_store}\" cannot be changed: Access is denied. The file has \
the read-only attribute, which refuses every change; attrib -r clears it.\n")
execute_process(COMMAND ${WINE_LOADER} attrib -r "${windows_store}" RESULT_VARIABLE result)
fwstore(0 remove kept)

file(WRITE ${store} "name\tport\nBeacon\t4000\n")
fwstore(1 list)
expect_equal("list of a text file" "${err}" "fwstore: The firewall rule store \"${windows_store}\" is not a rule store.\n")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "fwstore.exe said what it should")
